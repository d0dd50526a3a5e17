#pragma once
// A boolean entry of the checksummed store: the key as first written and the value.

#include <cstdint>
#include <string>
#include <utility>

namespace com::quennel::lumora {

struct UBoolean {
    UBoolean() = default;
    UBoolean(std::string key, bool value) : Key(std::move(key)), Value(value) {}

    std::string Key;
    bool Value{};

    bool operator==(const UBoolean&) const = default;
};

}  // namespace com::quennel::lumora
