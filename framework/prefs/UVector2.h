/*
 * Stores a vector as two plain floats next to its key and rebuilds the engine type on request.
 */
#pragma once
// A two-component vector entry of the checksummed store.

#include <string>
#include <utility>

#include "platform/engine/Transform.h"

namespace com::quennel::lumora {

struct UVector2 {
    UVector2() = default;
    UVector2(std::string key, engine::Vector2 value) : Key(std::move(key)), ValueX(value.x), ValueY(value.y) {}

    engine::Vector2 ToVector2() const { return {ValueX, ValueY}; }

    std::string Key;
    float ValueX = 0;
    float ValueY = 0;

    // Compares the key and both floats, so an entry holding NaN does not equal itself.
    bool operator==(const UVector2&) const = default;
};

}  // namespace com::quennel::lumora
