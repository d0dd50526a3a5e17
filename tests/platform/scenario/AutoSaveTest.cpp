#include "platform/scenario/AutoSave.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"
#include "platform/scenario/Backlog.h"
#include "platform/scenario/ReaderData.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

class AutoSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("autosave-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
    }
    void TearDown() override {
        engine::AtomicFile::SetFaultHook({});
        fs::remove_all(dir_);
    }
    static void WriteFile(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    AutoSaveData Sample() const {
        AutoSaveData d;
        d.position = {"demo.txt", "分岔", 3, 0x0123456789abcdefull};
        d.parameters = {{"线索", 2}};
        d.stage.background = "书房";
        d.stage.characters.push_back({"林", "林_微笑", 0.25f});
        d.stage.music = "雨夜";
        Backlog b;
        b.Add({"林", "你来了。"});
        d.backlog = b.ToJson();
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
}

TEST_F(AutoSaveTest, DamagedSavesAreIgnoredWithALogLineAndKeptAside) {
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
        engine::LogCapture log;
        WriteFile(save.file(), text);
        EXPECT_FALSE(save.Read()) << text;
        EXPECT_TRUE(log.Contains("is damaged")) << text;
        EXPECT_FALSE(save.Exists());
        EXPECT_TRUE(fs::exists(save.file().string() + ".corrupt"));
    }
}

TEST_F(AutoSaveTest, AFailedWriteKeepsThePreviousSave) {
    AutoSave save(AutoSave::DefaultPath(dir_));
    ASSERT_TRUE(save.Write(Sample()));
    for (const char* step : {"open", "write", "fsync", "rename"}) {
        engine::AtomicFile::SetFaultHook([step](const char* s) { return std::string(s) != step; });
        AutoSaveData other = Sample();
        other.position.label = "别处";
        engine::LogCapture log;
        EXPECT_FALSE(save.Write(other)) << step;
        EXPECT_TRUE(log.Contains("not written")) << step;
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
    ASSERT_TRUE(data.Save(file));
    EXPECT_FALSE(data.dirty());

    ReaderData again;
    again.Load(file);
    EXPECT_TRUE(again.IsRead("demo.txt#a:0"));
    EXPECT_FLOAT_EQ(again.settings().charsPerSecond, 20);
    EXPECT_FLOAT_EQ(again.settings().autoDelay, 2.0f);

    engine::LogCapture log;
    WriteFile(file, "{\"read\": 5}");
    again.Load(file);
    EXPECT_EQ(again.readCount(), 0u);
    EXPECT_TRUE(log.Contains("reader data"));
}

TEST(BacklogTest, KeepsTheNewestEntriesUpToItsCapacity) {
    Backlog b(3);
    for (int i = 0; i < 5; ++i) b.Add({"", std::to_string(i)});
    ASSERT_EQ(b.entries().size(), 3u);
    EXPECT_EQ(b.entries().front().text, "2");
    EXPECT_EQ(b.entries().back().text, "4");
    Backlog c(3);
    c.Restore(nlohmann::json::parse(R"([{"speaker":"a","text":"b"}, 5, {"speaker":1}])"));
    ASSERT_EQ(c.entries().size(), 1u);
}

}  // namespace
}  // namespace scenario
