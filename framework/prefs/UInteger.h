#pragma once
// A signed 32-bit integer entry of the checksummed store: the key as first written and the value.

#include <cstdint>
#include <string>
#include <utility>

namespace com::quennel::lumora {

struct UInteger {
    UInteger() = default;
    UInteger(std::string key, std::int32_t value) : Key(std::move(key)), Value(value) {}

    std::string Key;
    std::int32_t Value{};

    bool operator==(const UInteger&) const = default;
};

}  // namespace com::quennel::lumora
