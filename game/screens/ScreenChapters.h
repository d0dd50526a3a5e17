#pragma once
// The chart's arcs as the dead-end screen and the hint viewer ask about them, and the label that
// starts a chapter on its correct route.

#include <cstdint>
#include <optional>
#include <string>

class ScreenChapters {
public:
    static bool IsNormal(std::int32_t n);
    static bool IsFox(std::int32_t n);
    static bool IsLabyrinth(std::int32_t n);

    // Main-arc chapters by number, fox-god chapters by their place in the arc counted from 1;
    // none for any other chapter.
    static std::optional<std::string> CorrectRouteLabel(std::int32_t n);
};
