#include "platform/engine/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/engine/Application.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("velmira-prefs-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        AtomicFile::SetFaultHook({});
        PlayerPrefs::Load({});
        fs::remove_all(dir);
    }
    std::string ReadFile(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

}  // namespace

TEST_F(PlayerPrefsTest, ValuesSurviveSaveAndLoadExactly) {
    PlayerPrefs::Load(dir);
    PlayerPrefs::SetString("StorageData", "{\"a\":1}");
    PlayerPrefs::SetInt("IsInitialPlay", 1);
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetString("中文", "值");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Load(dir);
    EXPECT_EQ(PlayerPrefs::GetString("StorageData"), "{\"a\":1}");
    EXPECT_EQ(PlayerPrefs::GetInt("IsInitialPlay"), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("中文"), "值");
    // A value of another type reads as the default.
    EXPECT_EQ(PlayerPrefs::GetInt("StorageData", 7), 7);
    PlayerPrefs::DeleteKey("volume");
    EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
}

TEST_F(PlayerPrefsTest, NothingIsWrittenUntilSave) {
    PlayerPrefs::Load(dir);
    PlayerPrefs::SetInt("k", 1);
    EXPECT_FALSE(fs::exists(dir / "playerprefs.json"));
    PlayerPrefs::Load(dir);
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
}

TEST_F(PlayerPrefsTest, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    std::ofstream(dir / "playerprefs.json") << "{\"entries\": {\"k\": ";
    LogCapture log;
    PlayerPrefs::Load(dir);
    EXPECT_TRUE(PlayerPrefs::List().empty());
    EXPECT_TRUE(fs::exists(dir / "playerprefs.json.corrupt"));
    EXPECT_EQ(ReadFile(dir / "playerprefs.json.corrupt"), "{\"entries\": {\"k\": ");
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("is damaged"), std::string::npos);
}

TEST_F(PlayerPrefsTest, AFailedWriteLeavesThePreviousFileWhole) {
    PlayerPrefs::Load(dir);
    PlayerPrefs::SetInt("k", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string before = ReadFile(dir / "playerprefs.json");
    for (const char* step : {"open", "write", "fsync", "rename"}) {
        AtomicFile::SetFaultHook([step](const char* s) { return std::string(s) != step; });
        PlayerPrefs::SetInt("k", 2);
        LogCapture log;
        EXPECT_FALSE(PlayerPrefs::Save()) << step;
        EXPECT_TRUE(log.Contains("PlayerPrefs: save failed")) << step;
        EXPECT_EQ(ReadFile(dir / "playerprefs.json"), before) << step;
        EXPECT_FALSE(fs::exists(dir / "playerprefs.json.tmp")) << step;
    }
    AtomicFile::SetFaultHook({});
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Load(dir);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 2);
}

TEST_F(PlayerPrefsTest, QuitSavesThePreferences) {
    {
        RuntimeOptions options;
        options.dataDir = dir;
        Runtime runtime(options);
        PlayerPrefs::SetString("k", "v");
        Application::Quit();
        runtime.Step();
        EXPECT_TRUE(runtime.quitRequested());
    }
    PlayerPrefs::Load(dir);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "v");
}
