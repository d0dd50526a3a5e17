/*
 * Stores a vector as three plain floats next to its key and rebuilds engine vectors on request.
 */
#pragma once
// A three-component vector entry of the checksummed store.

#include <string>
#include <utility>

#include "platform/engine/Transform.h"

namespace com::quennel::lumora {

struct UVector3 {
    UVector3() = default;
    UVector3(std::string key, engine::Vector3 value)
        : Key(std::move(key)), ValueX(value.x), ValueY(value.y), ValueZ(value.z) {}

    // Drops ValueZ: (1, 2, 3) comes back as (1, 2).
    engine::Vector2 ToVector2() const { return {ValueX, ValueY}; }
    engine::Vector3 ToVector3() const { return {ValueX, ValueY, ValueZ}; }

    std::string Key;
    float ValueX = 0;
    float ValueY = 0;
    float ValueZ = 0;

    // An entry holding NaN does not equal itself.
    bool operator==(const UVector3&) const = default;
};

}  // namespace com::quennel::lumora
