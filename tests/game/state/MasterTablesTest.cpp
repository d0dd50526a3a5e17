/*
 * Checks how CSV text becomes typed records, first with small texts written in the tests and then
 * with the tables in the assets folder. The Read functions take a table name and its text, and the
 * name comes back in error messages; the Load functions find their table under the engine's asset
 * root. That root is shared state, so the tests that move it save the old value and put it back.
 * The last three tests guard the contents of the tables: numbering, labels and the links between
 * chapters, hints and museum entries.
 */
#include "game/state/MasterTables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "game/state/Chapter.h"
#include "game/state/Route.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"

namespace {

// Returns the message of a std::runtime_error thrown by the call. Exceptions of other types are
// not caught here and fail the test that made the call.
std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    // No expected message has this text, so a call that wrongly succeeds fails the comparison with
    // a readable result.
    return "(no error)";
}

}  // namespace

TEST(MasterTablesTest, ReadsIntegersAsThePlatformDoes) {
    const struct {
        const char* text;
        bool ok;
        // Compared for accepted texts only; refused ones carry a plain 0. The lowest value is
        // written as -2147483647 - 1 because 2147483648 does not fit an int before the minus sign
        // is applied.
        std::int32_t value;
    } cases[] = {
        {"12", true, 12},          {" 12\t", true, 12},        {"\r\n-1 ", true, -1},
        {"+7", true, 7},           {"-0", true, 0},            {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},                {"2147483648", false, 0},
        {"-2147483649", false, 0}, {"99999999999999999999", false, 0},
        {"", false, 0},            {" ", false, 0},            {"-", false, 0},
        {"1.0", false, 0},         {"0x1", false, 0},          {"1 2", false, 0},
        {"- 1", false, 0},         {"１", false, 0},           {"\u30001", false, 0},
    };
    for (const auto& c : cases) {
        // Starts at a number that no case expects, so a parse that returns true without storing
        // its result is noticed.
        std::int32_t value = 12345;
        EXPECT_EQ(MasterTables::ParseInt32(c.text, value), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        }
    }
}

TEST(MasterTablesTest, TurnsRowsIntoRecordRows) {
    // The first row has a sixth cell, which is ignored. The second has white space around its
    // number and a quoted line feed that must not end the row.
    auto chapters = MasterTables::ReadChapters("t", "0,序章,雨夜,,0开始,extra\r\n 12 ,第二章,证词,\"死\n路\",2开始\r\n");
    ASSERT_EQ(chapters.size(), 2u);
    // The table has five columns and the record eight fields: the three flags in the middle have
    // no cell and start as false.
    EXPECT_EQ(chapters[0], Progress(0, "序章", "雨夜", false, false, false, "", "0开始"));
    EXPECT_EQ(chapters[1], Progress(12, "第二章", "证词", false, false, false, "死\n路", "2开始"));

    auto museum = MasterTables::ReadMuseum("t", "0,-1,0,手册,museum_00,完成教学说明\r\n1,3,-1,脚印,museum_03,死路\r\n");
    ASSERT_EQ(museum.size(), 2u);
    // Cells 1 and 2 hold the numbers of the enum values: -1 and 0 give Tutorial and True, while 3
    // and -1 in the next row give Chapter3 and DeadEnd.
    EXPECT_EQ(museum[0], MuseumData(0, Chapter::Tutorial, Route::True, "手册", "museum_00", "完成教学说明"));
    EXPECT_EQ(museum[1], MuseumData(1, Chapter::Chapter3, Route::DeadEnd, "脚印", "museum_03", "死路"));
    EXPECT_FALSE(museum[1].IsUnlock);

    auto hints = MasterTables::ReadHints("t", "序章,提示,答案\r\n");
    ASSERT_EQ(hints.size(), 1u);
    // The level is no column of the table; it starts at 0.
    EXPECT_EQ(hints[0], Hint("序章", "提示", "答案", 0));
}

TEST(MasterTablesTest, BadRowsNameTheTableAndTheRow) {
    // Messages count rows from 1 but cells from 0.
    EXPECT_EQ(ErrorOf([] { MasterTables::ReadChapters("CSV/ChapterDataMaster", "0,a,b,c,d\r\n1,a,b,c\r\n"); }),
              "CSV/ChapterDataMaster row 2: 4 cells, 5 needed");
    // The bad number is on the third line of the text but is reported as row 2, because the blank
    // line between makes no row and is not counted.
    EXPECT_EQ(ErrorOf([] { MasterTables::ReadChapters("CSV/ChapterDataMaster", "0,a,b,c,d\r\n\r\n一,a,b,c,d\r\n"); }),
              "CSV/ChapterDataMaster row 2, cell 0: \"一\" is not an integer");
    EXPECT_EQ(ErrorOf([] { MasterTables::ReadMuseum("CSV/MuseumDataMaster", "0,3,真,t,i,c\r\n"); }),
              "CSV/MuseumDataMaster row 1, cell 2: \"真\" is not an integer");
    EXPECT_EQ(ErrorOf([] { MasterTables::ReadHints("CSV/HintDataMaster", "a,b,c\r\nd,e\r\n"); }),
              "CSV/HintDataMaster row 2: 2 cells, 3 needed");
    // The two bytes begin a three-byte UTF-8 character that never ends. ParseCSV lets such bytes
    // through, so the refusal comes from the step that builds records.
    EXPECT_EQ(ErrorOf([] { MasterTables::ReadHints("CSV/HintDataMaster", "a,\xE5\xBA,c\r\n"); }),
              "CSV/HintDataMaster row 1, cell 1: not UTF-8 text");
}

TEST(MasterTablesTest, MissingTableIsAnError) {
    const auto previous = engine::Resources::AssetRoot();
    engine::Resources::SetAssetRoot(std::filesystem::temp_directory_path() / "velmira-no-assets-here");
    engine::LogCapture log;
    // A non-fatal check, so the asset root is put back below even when the message differs.
    EXPECT_EQ(ErrorOf([] { MasterTables::LoadHints(); }), "CSV/HintDataMaster: the table is missing");
    engine::Resources::SetAssetRoot(previous);
}

// The shipped tables, checked for what the chart, the hint viewer and the museum rely on.
class ShippedTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* source = std::getenv("VELMIRA_SOURCE_DIR");
        // A fatal failure in SetUp keeps the test body from running, so no test reads tables from
        // some other asset root.
        ASSERT_NE(source, nullptr);
        previous = engine::Resources::AssetRoot();
        engine::Resources::SetAssetRoot(std::filesystem::path(source) / "assets");
    }
    void TearDown() override { engine::Resources::SetAssetRoot(previous); }
    std::filesystem::path previous;
};

TEST_F(ShippedTablesTest, ChaptersAreInTheOrderTheChartBindsThem) {
    const auto chapters = MasterTables::LoadChapters();
    std::vector<std::int32_t> numbers;
    std::set<std::string> labels;
    for (const auto& p : chapters) {
        numbers.push_back(p.ChapterNumber);
        labels.insert(p.Label);
        EXPECT_FALSE(p.ChapterName.empty() || p.ChapterTitle.empty() || p.Label.empty()) << p.ChapterNumber;
        // The label is the last of the five cells, and ParseCSV keeps a lone line feed at the end
        // of the text in the last cell. A table ending that way would give its final chapter a
        // label with a line feed in it.
        EXPECT_EQ(p.Label.find('\n'), std::string::npos) << "a label must not carry the row break";
    }
    std::vector<std::int32_t> expected;
    // The numbers have gaps: 9 and 20 to 23 are not used, which leaves 31 chapters. Adding or
    // moving a row means changing these ranges too.
    for (int n = 0; n <= 8; ++n) expected.push_back(n);
    for (int n = 10; n <= 19; ++n) expected.push_back(n);
    for (int n = 24; n <= 35; ++n) expected.push_back(n);
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(labels.size(), chapters.size()) << "every chapter starts at a label of its own";
    for (int n = 1; n <= 7; ++n) {
        // Position and chapter number agree up to 8, before the first gap, so indexing by n does
        // reach chapter n.
        EXPECT_FALSE(chapters[static_cast<std::size_t>(n)].DeadEndMessage.empty()) << "chapter " << n << " releases a fragment";
    }
}

TEST_F(ShippedTablesTest, HintRowAtEachPositionIsThatChaptersRow) {
    const auto hints = MasterTables::LoadHints();
    // Hints are looked up by chapter number, so the table needs a row for each number from 0 to
    // 35, the unused ones included. The size check is fatal because the loop below indexes with
    // those numbers.
    ASSERT_EQ(hints.size(), 36u);
    for (const auto& p : MasterTables::LoadChapters()) {
        EXPECT_EQ(hints[static_cast<std::size_t>(p.ChapterNumber)].ChapterName, p.ChapterName) << p.ChapterNumber;
    }
    for (const auto& h : hints) EXPECT_FALSE(h.Hint1.empty() || h.Answer.empty()) << h.ChapterName;
}

TEST_F(ShippedTablesTest, MuseumCoversEveryChapterValueAndBothRoutes) {
    std::set<Chapter> chapters;
    std::set<Route> routes;
    std::set<std::int32_t> indices;
    std::set<std::int32_t> numbers;
    for (const auto& p : MasterTables::LoadChapters()) numbers.insert(p.ChapterNumber);
    for (const auto& m : MasterTables::LoadMuseum()) {
        chapters.insert(m.Chapter);
        routes.insert(m.Route);
        // insert reports false in second when the index is already in the set, which reveals a
        // duplicate.
        EXPECT_TRUE(indices.insert(m.Index).second) << "index " << m.Index << " twice";
        EXPECT_FALSE(m.Title.empty() || m.ImageName.empty() || m.Conditions.empty()) << m.Index;
        // Tutorial is -1 and has no row in the chapter table, so it is exempt. Other entries need
        // a chapter with the same number, as Chapter3 needs a row numbered 3.
        if (m.Chapter != Chapter::Tutorial) {
            EXPECT_TRUE(numbers.count(static_cast<std::int32_t>(m.Chapter))) << "entry " << m.Index << " can never open";
        }
    }
    // Compared as whole sets, so an entry for a further chapter value fails here until the value
    // is added to this list.
    EXPECT_EQ(chapters, (std::set<Chapter>{Chapter::Tutorial, Chapter::Proroge, Chapter::Chapter3, Chapter::Chapter4,
                                           Chapter::Chapter5, Chapter::Chapter7, Chapter::Chapter8,
                                           Chapter::FoxLastChapter, Chapter::LabyrinthLastChapter}));
    EXPECT_EQ(routes, (std::set<Route>{Route::True, Route::DeadEnd}));
}
