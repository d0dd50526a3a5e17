#pragma once
// Which ending of its chapter releases a museum entry: the correct one, or any other value for
// the dead end.

#include <cstdint>

enum class Route : std::int32_t {
    True = 0,
    DeadEnd = -1,
};
