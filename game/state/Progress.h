#pragma once
// One chapter of the progress record.

#include <cstdint>
#include <string>
#include <utility>

struct Progress {
    std::int32_t ChapterNumber = 0;
    std::string ChapterName;
    std::string ChapterTitle;  // also reported with the chapter's analytics events
    bool IsUnlock = false;
    bool IsCompleted = false;  // finished on its correct route
    bool IsDeadEnd = false;    // a dead end of the chapter has been reached
    std::string DeadEndMessage;
    std::string Label;  // the scenario label the chapter starts at

    Progress() = default;
    Progress(std::int32_t chapterNumber, std::string chapterName, std::string chapterTitle, bool isUnlock,
             bool isCompleted, bool isDeadEnd, std::string deadEndMessage, std::string label)
        : ChapterNumber(chapterNumber),
          ChapterName(std::move(chapterName)),
          ChapterTitle(std::move(chapterTitle)),
          IsUnlock(isUnlock),
          IsCompleted(isCompleted),
          IsDeadEnd(isDeadEnd),
          DeadEndMessage(std::move(deadEndMessage)),
          Label(std::move(label)) {}

    bool operator==(const Progress&) const = default;
};
