#pragma once
// A text entry of the checksummed store: the key as first written and the value.

#include <cstdint>
#include <string>
#include <utility>

namespace com::quennel::lumora {

struct UString {
    UString() = default;
    UString(std::string key, std::string value) : Key(std::move(key)), Value(std::move(value)) {}

    std::string Key;
    std::string Value{};

    bool operator==(const UString&) const = default;
};

}  // namespace com::quennel::lumora
