#pragma once
// The arcs as the dead-end screen and the hint viewer sort chapters, and the labels of a
// chapter's correct route.
// PENDING(chart): read the sets from ChartManager once the chart has landed; they must stay one.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

class ScreenChapters {
public:
    static constexpr std::array<std::int32_t, 9> NormalChapters{0, 1, 2, 3, 4, 5, 6, 7, 8};
    static constexpr std::array<std::int32_t, 6> FoxChapters{10, 11, 12, 13, 14, 15};
    static constexpr std::array<std::int32_t, 4> LabyrinthChapters{16, 17, 18, 19};

    static constexpr const char* kCorrectRouteLabel = "{0}正解";
    static constexpr const char* kFoxCorrectRouteLabel = "*特別編{0}正解ルート";

    static bool IsNormal(std::int32_t n) { return Contains(NormalChapters, n); }
    static bool IsFox(std::int32_t n) { return Contains(FoxChapters, n); }
    static bool IsLabyrinth(std::int32_t n) { return Contains(LabyrinthChapters, n); }

    // The label that starts chapter n on its correct route: main-arc chapters by number, fox-god
    // chapters by their place in the arc counted from 1. None for any other chapter.
    static std::optional<std::string> CorrectRouteLabel(std::int32_t n);

private:
    template <std::size_t N>
    static bool Contains(const std::array<std::int32_t, N>& set, std::int32_t n) {
        return std::find(set.begin(), set.end(), n) != set.end();
    }
};
