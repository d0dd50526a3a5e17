#pragma once
// One row of the fragment arc's release table: the main-arc chapter whose dead end releases a
// fragment chapter, or 0 for the rows released by clearing the main arc.

#include <cstdint>

struct PieceReleaseCondition {
    std::int32_t ChapterNumber = 0;
    std::int32_t DeadEndChapterNumber = 0;

    constexpr bool IsClearCondition() const { return DeadEndChapterNumber == 0; }
};
