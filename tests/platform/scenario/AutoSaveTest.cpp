/*
 * Exercises the saved files of a scenario in a real temporary directory: the auto-save, the reader
 * data with its journal, and the background writer that puts reader data on disk. Most tests write
 * through one object and read back through another or from the raw file, so they check what
 * reached the disk. Writes given to the background writer are visible for certain only after
 * Flush. Failures are produced by damaged file contents or by a hook that makes one step of an
 * atomic write fail.
 */
#include "platform/scenario/AutoSave.h"

#include <gtest/gtest.h>

#include <sstream>

#include <fstream>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"
#include "platform/scenario/Backlog.h"
#include "platform/scenario/ReaderData.h"
#include "platform/engine/BackgroundWriter.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps newlines as they are on disk. A file that does not exist reads as an empty
// string, just like an empty file.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AutoSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory carries the test's name, so tests do not see each other's files, and
        // clearing it first removes what an aborted run left behind.
        dir_ = fs::path(::testing::TempDir()) /
               ("autosave-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
    }
    void TearDown() override {
        // The hook is set through a static call and would outlast this fixture, so it is cleared
        // here even when an ASSERT ended the test early.
        engine::AtomicFile::SetFaultHook({});
        fs::remove_all(dir_);
    }
    static void WriteFile(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    AutoSaveData Sample() const {
        AutoSaveData d;
        // The hash is larger than 2^53, so it would lose its low digits if it ever passed through
        // a double.
        d.position = {"demo.txt", "分岔", 3, 0x0123456789abcdefull};
        d.parameters = {{"线索", 2}};
        d.stage.background = "书房";
        d.stage.characters.push_back({"林", "林_微笑", 0.25f});
        d.stage.music = "雨夜";
        Backlog b;
        b.Add({"林", "你来了。"});
        d.backlog = b.ToJson();
        d.game = {{"answer", "正解"}};
        return d;
    }
    fs::path dir_;
};

TEST_F(AutoSaveTest, WhatIsWrittenReadsBackWhole) {
    AutoSave save(AutoSave::DefaultPath(dir_));
    EXPECT_FALSE(save.Read());
    ASSERT_TRUE(save.Write(Sample()));
    auto back = save.Read();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->position, Sample().position);
    EXPECT_EQ(back->parameters, Sample().parameters);
    EXPECT_EQ(back->stage, Sample().stage);
    Backlog b;
    b.Restore(back->backlog);
    ASSERT_EQ(b.entries().size(), 1u);
    EXPECT_EQ(b.entries()[0], (BacklogEntry{"林", "你来了。"}));
    EXPECT_EQ(back->game, Sample().game);

    // A save from before the game kept its own state, or one whose game state is not an object,
    // reads with none.
    const char* position = R"("position":{"file":"a","label":"","index":0,"hash":"0000000000000000"})";
    for (const std::string game : {"", R"(,"game":5)", R"(,"game":["x"])"}) {
        WriteFile(save.file(), std::string(R"({"format":1,)") + position + game + "}");
        auto read = save.Read();
        ASSERT_TRUE(read) << game;
        EXPECT_EQ(read->game, nlohmann::json::object()) << game;
    }
}

TEST_F(AutoSaveTest, DamagedSavesAreIgnoredWithALogLineAndKeptAside) {
    // Each text breaks one rule: empty file, cut-off JSON, an array at the top, another format
    // number, a negative index, a hash that is not hexadecimal, and a stage field of the wrong
    // type.
    const char* damaged[] = {
        "",
        "{\"format\":1,\"position\":",
        "[1,2]",
        "{\"format\":9,\"position\":{\"file\":\"a\",\"label\":\"\",\"index\":0,\"hash\":\"0000000000000000\"}}",
        "{\"format\":1,\"position\":{\"file\":\"a\",\"label\":\"\",\"index\":-1,\"hash\":\"0000000000000000\"}}",
        "{\"format\":1,\"position\":{\"file\":\"a\",\"label\":\"\",\"index\":0,\"hash\":\"xyz\"}}",
        "{\"format\":1,\"position\":{\"file\":\"a\",\"label\":\"\",\"index\":0,\"hash\":\"0000000000000000\"},\"stage\":{\"background\":5}}",
    };
    AutoSave save(AutoSave::DefaultPath(dir_));
    for (const char* text : damaged) {
        // A new capture for each text keeps an earlier log line from satisfying the check below.
        engine::LogCapture log;
        WriteFile(save.file(), text);
        EXPECT_FALSE(save.Read()) << text;
        EXPECT_TRUE(log.Contains("is damaged")) << text;
        EXPECT_FALSE(save.Exists());
        // From the second round on, a .corrupt file already exists, so setting a save aside has to
        // cope with an older one of that name.
        EXPECT_TRUE(fs::exists(save.file().string() + ".corrupt"));
    }
}

TEST_F(AutoSaveTest, AFailedWriteKeepsThePreviousSave) {
    AutoSave save(AutoSave::DefaultPath(dir_));
    ASSERT_TRUE(save.Write(Sample()));
    for (const char* step : {"open", "write", "fsync", "rename"}) {
        // The hook returns false for the step that should fail and true for the others. Comparing
        // as std::string compares the text, not the pointers.
        engine::AtomicFile::SetFaultHook([step](const char* s) { return std::string(s) != step; });
        AutoSaveData other = Sample();
        other.position.label = "别处";
        engine::LogCapture log;
        EXPECT_FALSE(save.Write(other)) << step;
        EXPECT_TRUE(log.Contains("not written")) << step;
        // Cleared before reading, so that the check sees the file as the failed write left it.
        engine::AtomicFile::SetFaultHook({});
        auto back = save.Read();
        ASSERT_TRUE(back) << step;
        EXPECT_EQ(back->position.label, "分岔") << step;
    }
}

TEST_F(AutoSaveTest, ReaderDataRemembersReadPagesAndSettings) {
    fs::path file = ReaderData::DefaultPath(dir_);
    ReaderData data;
    data.Load(file);
    EXPECT_FALSE(data.IsRead("demo.txt#a:0"));
    data.MarkRead("demo.txt#a:0");
    data.settings({20, 2.0f, 0.05f});
    engine::BackgroundWriter writer;
    data.Save(file, writer);
    // The data counts as clean once the save is handed to the writer, even before the flush.
    EXPECT_FALSE(data.dirty());
    writer.Flush();

    ReaderData again;
    again.Load(file);
    EXPECT_TRUE(again.IsRead("demo.txt#a:0"));
    EXPECT_FLOAT_EQ(again.settings().charsPerSecond, 20);
    EXPECT_FLOAT_EQ(again.settings().autoDelay, 2.0f);

    engine::LogCapture log;
    WriteFile(file, "{\"read\": 5}");
    // Loading replaces what was in memory: the page read a moment ago is gone, because the damaged
    // file yields no pages.
    again.Load(file);
    EXPECT_EQ(again.readCount(), 0u);
    EXPECT_TRUE(log.Contains("reader data"));
}

TEST_F(AutoSaveTest, ReadPagesAreAppendedToAJournalThatTheNextLoadFoldsIn) {
    const fs::path file = ReaderData::DefaultPath(dir_);
    const fs::path journal = ReaderData::JournalPath(file);
    engine::BackgroundWriter writer;
    ReaderData data;
    data.Load(file);
    data.settings({30, 1.0f, 0.05f});
    // The first save writes the whole record, which gives the later saves something to append
    // beside.
    data.Save(file, writer);
    writer.Flush();
    const std::string base = ReadFile(file);

    // Each page costs one short line appended; the whole record is not rewritten.
    for (const char* page : {"c.txt#1开始:0", "c.txt#1开始:1", "c.txt#1调查:0"}) {
        data.MarkRead(page);
        data.Save(file, writer);
    }
    data.MarkRead("c.txt#1开始:0");  // already read: nothing to add
    data.Save(file, writer);
    writer.Flush();
    EXPECT_EQ(ReadFile(file), base);
    // The newline closes an entry, which is how a load can tell a complete line from one that was
    // cut short.
    EXPECT_EQ(ReadFile(journal), "c.txt#1开始:0\nc.txt#1开始:1\nc.txt#1调查:0\n");

    // A crash cut the last line short: that page reads as unread, the others are kept.
    WriteFile(journal, ReadFile(journal) + "c.txt#1调");
    ReaderData again;
    again.Load(file);
    EXPECT_TRUE(again.IsRead("c.txt#1调查:0"));
    EXPECT_FALSE(again.IsRead("c.txt#1调"));
    EXPECT_EQ(again.readCount(), 3u);
    EXPECT_FLOAT_EQ(again.settings().charsPerSecond, 30);

    // The first save of a run folds the journal into the record and empties it.
    again.Save(file, writer);
    writer.Flush();
    EXPECT_EQ(ReadFile(journal), "");
    ReaderData third;
    third.Load(file);
    // The journal is empty now, so these three pages can only come from the record.
    EXPECT_EQ(third.readCount(), 3u);
    EXPECT_TRUE(third.IsRead("c.txt#1开始:1"));
}

TEST(BackgroundWriterTest, OperationsReachTheDiskInTheOrderAskedAndTheNewestReplacementWins) {
    const fs::path dir = fs::path(::testing::TempDir()) / "background-writer";
    fs::remove_all(dir);
    engine::BackgroundWriter writer;
    // Only the final content is checked, so the writer may skip versions that a newer replacement
    // has overtaken.
    for (int i = 0; i < 50; ++i) writer.Replace(dir / "save.json", "v" + std::to_string(i));
    writer.Append(dir / "log", "a\n");
    writer.Append(dir / "log", "b\n");
    writer.Replace(dir / "gone", "x");
    writer.Remove(dir / "gone");
    writer.Append(dir / "folded", "old\n");
    // The position of the truncate matters: run last it would leave nothing, run first it would
    // leave both old and new.
    writer.Truncate(dir / "folded");
    writer.Append(dir / "folded", "new\n");
    writer.Flush();
    EXPECT_EQ(writer.Pending(), 0u);
    EXPECT_EQ(ReadFile(dir / "save.json"), "v49");
    EXPECT_EQ(ReadFile(dir / "log"), "a\nb\n");
    EXPECT_FALSE(fs::exists(dir / "gone"));
    EXPECT_EQ(ReadFile(dir / "folded"), "new\n");
    fs::remove_all(dir);
}

TEST(BacklogTest, KeepsTheNewestEntriesUpToItsCapacity) {
    Backlog b(3);
    // With room for three, adding 0 to 4 pushes out 0 and 1, the oldest.
    for (int i = 0; i < 5; ++i) b.Add({"", std::to_string(i)});
    ASSERT_EQ(b.entries().size(), 3u);
    EXPECT_EQ(b.entries().front().text, "2");
    EXPECT_EQ(b.entries().back().text, "4");
    Backlog c(3);
    // Restore drops unusable entries one by one: 5 is not an object, and the last entry has a
    // numeric speaker and no text. The good entry is kept.
    c.Restore(nlohmann::json::parse(R"([{"speaker":"a","text":"b"}, 5, {"speaker":1}])"));
    ASSERT_EQ(c.entries().size(), 1u);
}

}  // namespace
}  // namespace scenario
