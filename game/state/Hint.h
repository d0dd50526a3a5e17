#pragma once
// One chapter's hint and answer, and how much of them the player has revealed.

#include <cstdint>
#include <string>
#include <utility>

struct Hint {
    std::string ChapterName;
    std::string Hint1;
    std::string Answer;
    std::int32_t Level = 0;  // 0 nothing revealed, 1 the hint, 2 the answer

    Hint() = default;
    Hint(std::string chapterName, std::string hint, std::string answer, std::int32_t level)
        : ChapterName(std::move(chapterName)), Hint1(std::move(hint)), Answer(std::move(answer)), Level(level) {}

    bool operator==(const Hint&) const = default;
};
