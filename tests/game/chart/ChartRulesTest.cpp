// The chart's rules over plain records: arc clearing, the fragment arc's release conditions and
// the completion rate of each tab.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ChartTestSupport.h"
#include "game/chart/ChartManager.h"

using charttest::CompleteRange;
using charttest::NewRecord;
using charttest::Row;

namespace {

// Checks the chart's static rule functions on plain records, with no scene or runtime. Each table
// case names a change, which is applied to a fresh NewRecord() before the function under test
// reads the result. The tables cover three rules: when an arc counts as cleared, what releases a
// fragment chapter, and how many points a tab has. Rows 0 to 8 are the main arc, 10 to 19 the
// special tab's two arcs and 24 to 35 the fragments, so added rows such as 9 or 20 fall between
// the sets.
struct ClearedCase {
    const char* name;
    std::function<void(Storage&)> change;
    bool normal, piece, fox;
};

// An arc is cleared when its number range holds no unfinished row. An empty list therefore clears
// all three, while chapter 8 alone, left open by CompleteRange(s, 0, 7), keeps the main arc
// uncleared.
TEST(ChartRulesTest, ArcsAreClearedWhenNoRowOfTheirRangeIsUnfinished) {
    const std::vector<ClearedCase> cases = {
        {"new record", [](Storage&) {}, false, false, false},
        {"main arc done", [](Storage& s) { CompleteRange(s, 0, 8); }, true, false, false},
        {"main arc but chapter 8", [](Storage& s) { CompleteRange(s, 0, 7); }, false, false, false},
        {"fox arc done", [](Storage& s) { CompleteRange(s, 10, 15); }, false, false, true},
        {"fragment arc done", [](Storage& s) { CompleteRange(s, 24, 35); }, false, true, false},
        {"an unfinished row 9 is in no arc",
         [](Storage& s) {
             CompleteRange(s, 0, 8);
             // Number 9 sits between the main range ending at 8 and the fox range starting at 10,
             // so this unfinished row must not undo the main arc's clearing.
             s.ProgressDataList.push_back(Progress(9, "", "", true, false, false, "", "9开始"));
         },
         true, false, false},
        // Number ranges, not the sets: everything below 9 counts with the main arc.
        {"an unfinished row -1",
         [](Storage& s) {
             CompleteRange(s, 0, 8);
             s.ProgressDataList.push_back(Progress(-1, "", "", true, false, false, "", ""));
         },
         false, false, false},
        {"no rows at all", [](Storage& s) { s.ProgressDataList.clear(); }, true, true, true},
    };
    for (const auto& c : cases) {
        // Changes add, clear and complete rows, so each case needs its own record.
        Storage s = NewRecord();
        c.change(s);
        EXPECT_EQ(ChartManager::IsNormalCleared(s), c.normal) << c.name;
        EXPECT_EQ(ChartManager::IsPieceCleared(s), c.piece) << c.name;
        EXPECT_EQ(ChartManager::IsFoxCleared(s), c.fox) << c.name;
    }
}

struct ReleaseCase {
    const char* name;
    int chapter;
    std::function<void(Storage&)> change;
    bool met;
};

// A condition is met either by one main chapter's dead end or by clearing the main arc. Chapters
// 24 and 25 share chapter 1's dead end, 26 needs chapter 2's and 31 chapter 7's, while 32 opens
// once 0 to 8 are completed. CompleteRange sets no dead ends, which is why clearing the main arc
// leaves 24 locked.
TEST(ChartRulesTest, FragmentChaptersAreReleasedByTheirDeadEndOrByClearingTheMainArc) {
    const std::vector<ReleaseCase> cases = {
        {"24 locked on a new record", 24, [](Storage&) {}, false},
        {"24 by chapter 1's dead end", 24, [](Storage& s) { Row(s, 1).IsDeadEnd = true; }, true},
        {"25 by chapter 1's dead end too", 25, [](Storage& s) { Row(s, 1).IsDeadEnd = true; },
         true},
        {"26 not by chapter 1's dead end", 26, [](Storage& s) { Row(s, 1).IsDeadEnd = true; },
         false},
        {"26 by chapter 2's dead end", 26, [](Storage& s) { Row(s, 2).IsDeadEnd = true; }, true},
        {"31 by chapter 7's dead end", 31, [](Storage& s) { Row(s, 7).IsDeadEnd = true; }, true},
        {"31 not by completing chapter 7", 31, [](Storage& s) { Row(s, 7).IsCompleted = true; },
         false},
        {"32 by clearing the main arc", 32, [](Storage& s) { CompleteRange(s, 0, 8); }, true},
        {"35 not while chapter 8 is open", 35, [](Storage& s) { CompleteRange(s, 0, 7); }, false},
        // A clear condition names chapter 0, so its dead end releases the chapter as well.
        {"32 by chapter 0's dead end", 32, [](Storage& s) { Row(s, 0).IsDeadEnd = true; }, true},
        {"24 not by clearing the main arc", 24, [](Storage& s) { CompleteRange(s, 0, 8); }, false},
    };
    for (const auto& c : cases) {
        Storage s = NewRecord();
        c.change(s);
        const PieceReleaseCondition* condition = ChartManager::FindReleaseCondition(c.chapter);
        // Stops the test before the null pointer would be dereferenced below.
        ASSERT_NE(condition, nullptr) << c.name;
        EXPECT_EQ(condition->ChapterNumber, c.chapter);
        EXPECT_EQ(ChartManager::IsConditionMet(*condition, s), c.met) << c.name;
    }
}

TEST(ChartRulesTest, OnlyFragmentChaptersHaveReleaseRows) {
    // Samples the other arcs and the numbers on either side of the fragment range, 23 and 36.
    for (int chapter : {0, 8, 10, 16, 19, 23, 36})
        EXPECT_EQ(ChartManager::FindReleaseCondition(chapter), nullptr) << chapter;
    for (int chapter : ChartManager::PieceChapters)
        EXPECT_NE(ChartManager::FindReleaseCondition(chapter), nullptr) << chapter;
}

struct RateCase {
    const char* name;
    int tab;
    std::function<void(Storage&)> change;
    int done, total;
    const char* text;
};

// The main tab scores one point per completed chapter and one per dead end reached, out of its
// rows plus those with a dead-end message. The other tabs score completed rows only.
TEST(ChartRulesTest, CompletionRatePerTab) {
    const std::vector<RateCase> cases = {
        // Eight main-arc chapters carry a dead-end message, all but the finale: 9 + 8 points.
        {"new record, main", ChartManager::kMainTab, [](Storage&) {}, 0, 17, "完成率:0%"},
        {"new record, fragments", ChartManager::kPieceTab, [](Storage&) {}, 0, 12, "完成率:0%"},
        {"new record, special", ChartManager::kSpecialTab, [](Storage&) {}, 0, 10, "完成率:0%"},
        {"five of nine with a message, three completed, two dead ends", ChartManager::kMainTab,
         [](Storage& s) {
             // Messages stay on rows 1 to 5 only, so the total is 9 + 5 = 14. Three completed and
             // two dead ends make 5, and 5/14 is 35.7%, shown as 36%.
             for (int n = 0; n <= 7; ++n) Row(s, n).DeadEndMessage = n >= 1 && n <= 5 ? "死路" : "";
             for (int n : {0, 1, 2}) Row(s, n).IsCompleted = true;
             for (int n : {3, 4}) Row(s, n).IsDeadEnd = true;
         },
         5, 14, "完成率:36%"},
        {"main tab counts dead ends, other tabs do not", ChartManager::kPieceTab,
         [](Storage& s) {
             // Adds no point on this tab; only row 25 counts, giving 1 of 12.
             Row(s, 24).IsDeadEnd = true;
             Row(s, 25).IsCompleted = true;
         },
         1, 12, "完成率:8%"},
        {"special tab takes both fox-god and labyrinth rows", ChartManager::kSpecialTab,
         [](Storage& s) {
             Row(s, 10).IsCompleted = true;
             Row(s, 19).IsCompleted = true;
         },
         2, 10, "完成率:20%"},
        {"everything", ChartManager::kMainTab,
         [](Storage& s) {
             // Nine completed chapters and eight dead ends make the full 17 points.
             CompleteRange(s, 0, 8);
             for (int n = 0; n <= 7; ++n) Row(s, n).IsDeadEnd = true;
         },
         17, 17, "完成率:100%"},
        {"rows outside every set are not counted", ChartManager::kSpecialTab,
         [](Storage& s) {
             // Both added rows are completed, yet neither the points nor the total of 10 may move.
             s.ProgressDataList.push_back(Progress(20, "", "", true, true, false, "", "20开始"));
             s.ProgressDataList.push_back(Progress(9, "", "", true, true, true, "x", "9开始"));
         },
         0, 10, "完成率:0%"},
        {"halves round up", ChartManager::kPieceTab,
         [](Storage& s) {
             // Relies on the table ending with chapters 32 to 35. The total follows the rows
             // present, so 1 of 8 is 12.5% and rounds to 13%.
             s.ProgressDataList.resize(s.ProgressDataList.size() - 4);  // 24 to 31 remain
             Row(s, 24).IsCompleted = true;
         },
         1, 8, "完成率:13%"},
        {"a tab with no rows", ChartManager::kPieceTab,
         [](Storage& s) {
             // With no rows the total is 0, and the text must still read 0% although there is
             // nothing to divide by.
             std::erase_if(s.ProgressDataList,
                           [](const Progress& p) { return p.ChapterNumber >= 24; });
         },
         0, 0, "完成率:0%"},
    };
    for (const auto& c : cases) {
        Storage s = NewRecord();
        c.change(s);
        // The counts are checked before the text, so a counting error can be told from a rounding
        // one.
        const auto a = ChartManager::TabAchievement(c.tab, s);
        EXPECT_EQ(a.done, c.done) << c.name;
        EXPECT_EQ(a.total, c.total) << c.name;
        EXPECT_EQ(ChartManager::AchievementText(a), c.text) << c.name;
    }
}

}  // namespace
