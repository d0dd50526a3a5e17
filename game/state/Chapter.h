#pragma once
// The chapter a museum entry belongs to. The table may hold other chapter numbers too; they are
// kept as they are and work the same way.

#include <cstdint>

enum class Chapter : std::int32_t {
    Tutorial = -1,
    Proroge = 0,
    Chapter3 = 3,
    Chapter4 = 4,
    Chapter5 = 5,
    Chapter7 = 7,
    Chapter8 = 8,
    FoxLastChapter = 15,
    LabyrinthLastChapter = 19,
};
