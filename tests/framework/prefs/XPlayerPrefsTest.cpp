/*
 * Tests the key-value store through its static calls, with real files in a scratch directory and a
 * captured log. A test sets values, saves, and then reads the file's bytes or calls Restart, which
 * drops the state in memory so that the next getter loads from disk. The directory outlives a
 * Restart and carries the file and the PlayerPrefs backup into the next simulated run. The store
 * is static, so the fixture unloads it before and after each test.
 */
#include "framework/prefs/XPlayerPrefs.h"

#include <gtest/gtest.h>

#include "framework/prefs/SaveFrame.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Runtime.h"
#include "tests/framework/prefs/PrefsTestSupport.h"

namespace com::quennel::lumora {
namespace {

using testing_support::ReadFile;
using testing_support::ScratchDataDir;

constexpr char kBackupKey[] = "xplayerprefs.sav_bkdata";

// Each test is a run of the app: a runtime, a data directory, a store not yet loaded.
class XPlayerPrefsTest : public ::testing::Test {
protected:
    XPlayerPrefsTest() { Restart(); }
    // A destructor's body runs before the members are destroyed, so the store is unloaded while
    // the runtime and the directory still exist.
    ~XPlayerPrefsTest() override { XPlayerPrefs::Unload(); }

    // A new run over the same data directory: only what reached the disk is there.
    void Restart() {
        XPlayerPrefs::Unload();
        // The old runtime is destroyed before the new one is built; assigning directly would have
        // both alive while make_unique runs.
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        dir.ReloadPlayerPrefs();
        engine::Application::persistentDataPath(dir.path());
    }
    // Counts over the whole test: Restart does not replace the log, so lines from earlier runs add
    // up.
    std::size_t SavedLines() const {
        std::size_t n = 0;
        for (const auto& line : log.Lines()) n += line.level == engine::LogLevel::Info && line.text == XPlayerPrefs::SavedMessage;
        return n;
    }

    ScratchDataDir dir;
    std::unique_ptr<engine::Runtime> runtime;
    engine::LogCapture log;
};

TEST_F(XPlayerPrefsTest, FirstUseLoadsAndBringsUpTheListenerWithoutWriting) {
    EXPECT_EQ(engine::GameObject::Find("[Singleton]XPlayerPrefsAppListener"), nullptr);
    EXPECT_EQ(XPlayerPrefs::GetInt("APPSTART_TIMES", 0), 0);
    EXPECT_TRUE(XPlayerPrefs::IsLoaded());
    EXPECT_NE(engine::GameObject::Find("[Singleton]XPlayerPrefsAppListener"), nullptr);
    EXPECT_EQ(XPlayerPrefs::GetSavePath(), (std::filesystem::weakly_canonical(dir.files()) / "xplayerprefs.sav").string());
    EXPECT_FALSE(std::filesystem::exists(XPlayerPrefs::GetSavePath()));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(kBackupKey));
}

TEST_F(XPlayerPrefsTest, SavedValuesSurviveARestart) {
    XPlayerPrefs::SetInt("APPSTART_TIMES", 3);
    XPlayerPrefs::SetFloat("volume", 0.7f);
    XPlayerPrefs::SetVector3("cam", {1, 2, 3});
    XPlayerPrefs::Save();
    EXPECT_EQ(SavedLines(), 1u);
    EXPECT_TRUE(std::filesystem::exists(XPlayerPrefs::GetSavePath()));
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(kBackupKey));
    XPlayerPrefs::Save();  // nothing changed: no second write, no second line
    EXPECT_EQ(SavedLines(), 1u);

    Restart();
    EXPECT_EQ(XPlayerPrefs::GetInt("APPSTART_TIMES"), 3);  // the first call of the run loads
    EXPECT_EQ(XPlayerPrefs::GetFloat("volume"), 0.7f);
    EXPECT_EQ(XPlayerPrefs::GetVector3("cam"), (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(XPlayerPrefs::GetVector3("none"), (engine::Vector3{}));
    EXPECT_EQ(XPlayerPrefs::GetVector2("cam"), (engine::Vector2{}));  // another pool
    EXPECT_EQ(XPlayerPrefs::GetString("none"), "");
}

TEST_F(XPlayerPrefsTest, DeleteKeyIsOnlyWrittenByTheNextSave) {
    XPlayerPrefs::SetInt("lm_ad_remove", 1);
    XPlayerPrefs::SetBool("flag", true);
    XPlayerPrefs::Save();
    XPlayerPrefs::DeleteKey("LM_AD_REMOVE");
    EXPECT_FALSE(XPlayerPrefs::HasKey("lm_ad_remove"));
    EXPECT_TRUE(XPlayerPrefs::HasKey("flag"));  // booleans can only be tested for

    Restart();
    EXPECT_TRUE(XPlayerPrefs::HasKey("lm_ad_remove"));
}

TEST_F(XPlayerPrefsTest, DeleteAllSavesSixEmptyPoolsAtOnce) {
    XPlayerPrefs::SetString("player", "玩家");
    XPlayerPrefs::Save();
    XPlayerPrefs::DeleteAll();
    // One line comes from Save and the second from DeleteAll itself, which writes without a Save
    // call.
    EXPECT_EQ(SavedLines(), 2u);
    auto file = ReadFile(XPlayerPrefs::GetSavePath());
    EXPECT_EQ(std::string(file.begin() + SaveFrame::HeaderSize, file.end()),
              R"({"strPool":{},"floatPool":{},"intPool":{},"boolPool":{},"vector2Pool":{},"vector3Pool":{},"IsLoaded":false})");
}

TEST_F(XPlayerPrefsTest, TrySetReportsWhetherTheValueWasStored) {
    EXPECT_TRUE(XPlayerPrefs::TrySetString("player", "玩家"));
    EXPECT_EQ(XPlayerPrefs::GetString("player"), "玩家");

    // The byte C3 opens a two-byte UTF-8 sequence, but ( is no continuation byte, so the value is
    // refused and the old one stays. FF occurs nowhere in UTF-8, which makes the next call fail on
    // its key.
    EXPECT_FALSE(XPlayerPrefs::TrySetString("player", "\xC3("));
    EXPECT_FALSE(XPlayerPrefs::TrySetInt("\xFF", 1));
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 2u);
    EXPECT_EQ(XPlayerPrefs::GetString("player"), "玩家");
}

TEST_F(XPlayerPrefsTest, DamagedFileFallsBackToTheBackupOnTheNextRun) {
    XPlayerPrefs::SetInt("APPSTART_TIMES", 5);
    XPlayerPrefs::Save();
    auto file = ReadFile(XPlayerPrefs::GetSavePath());
    // The body starts with {"strPool", so offset 3 is the t: 0x74 ^ 0x04 gives 0x70, a p. The text
    // is still well-formed JSON of the same length, which leaves the checksum to notice the
    // change.
    file[SaveFrame::HeaderSize + 3] ^= 0x04;
    testing_support::WriteFile(XPlayerPrefs::GetSavePath(), file);

    Restart();
    EXPECT_EQ(XPlayerPrefs::GetInt("APPSTART_TIMES"), 5);
    // The first save of the run repairs the file.
    XPlayerPrefs::SetInt("APPSTART_TIMES", 6);
    XPlayerPrefs::Save();
    EXPECT_TRUE(SaveFrame::Parse(ReadFile(XPlayerPrefs::GetSavePath())).ok());
}

}  // namespace
}  // namespace com::quennel::lumora
