#pragma once
// A 32-bit float entry of the checksummed store: the key as first written and the value.

#include <cstdint>
#include <string>
#include <utility>

namespace com::quennel::lumora {

struct UFloat {
    UFloat() = default;
    UFloat(std::string key, float value) : Key(std::move(key)), Value(value) {}

    std::string Key;
    float Value{};

    bool operator==(const UFloat&) const = default;
};

}  // namespace com::quennel::lumora
