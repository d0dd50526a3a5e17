/*
 * Checks that PlayerPrefs keeps values in memory until Save, writes playerprefs.json without ever
 * leaving a half-written one, and recovers from damaged files. Most tests follow the same path:
 * Load a scratch directory, set values, Save, then Load again so that the values must come from
 * disk. AtomicFile's fault hook simulates failing writes, and LogCapture checks what the user is
 * told. The store and the hook are global, so the fixture resets both after each test.
 */
#include "platform/engine/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include <unistd.h>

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
        // The hook is cleared here as well, in case a test stops early with it still set. The
        // store is detached from the directory before the directory is removed.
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
    // Exact equality is intended: 0.1f has no exact binary value, so the file must hold enough
    // digits to give back the same float.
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
    // Loading replaces what is in memory, so a value that was never saved is gone.
    PlayerPrefs::Load(dir);
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
}

TEST_F(PlayerPrefsTest, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    // Cut off in the middle of an entry, as an interrupted write would leave it.
    std::ofstream(dir / "playerprefs.json") << "{\"entries\": {\"k\": ";
    LogCapture log;
    PlayerPrefs::Load(dir);
    EXPECT_TRUE(PlayerPrefs::List().empty());
    EXPECT_TRUE(fs::exists(dir / "playerprefs.json.corrupt"));
    EXPECT_EQ(ReadFile(dir / "playerprefs.json.corrupt"), "{\"entries\": {\"k\": ");
    // Exactly one error, so a single damaged file does not flood the log.
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("is damaged"), std::string::npos);
}

TEST_F(PlayerPrefsTest, AFailedWriteLeavesThePreviousFileWhole) {
    PlayerPrefs::Load(dir);
    PlayerPrefs::SetInt("k", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string before = ReadFile(dir / "playerprefs.json");
    // The stages of an atomic save: the data goes to a .tmp file that is synced and then renamed
    // over the real one. A failure at any stage must leave the old content in place and remove the
    // temporary file.
    for (const char* step : {"open", "write", "fsync", "rename"}) {
        // The hook is asked before each stage; returning false makes that stage fail and true lets
        // it proceed.
        AtomicFile::SetFaultHook([step](const char* s) { return std::string(s) != step; });
        PlayerPrefs::SetInt("k", 2);
        LogCapture log;
        EXPECT_FALSE(PlayerPrefs::Save()) << step;
        EXPECT_TRUE(log.Contains("PlayerPrefs: save failed")) << step;
        EXPECT_EQ(ReadFile(dir / "playerprefs.json"), before) << step;
        EXPECT_FALSE(fs::exists(dir / "playerprefs.json.tmp")) << step;
    }
    AtomicFile::SetFaultHook({});
    // No value is set again here. The 2 stayed in memory through the failed saves and is written
    // now.
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Load(dir);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 2);
}

TEST_F(PlayerPrefsTest, QuitSavesThePreferences) {
    {
        // The scope ends the runtime before the reload, so the value has to come from the file.
        // The test never calls Save itself.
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

TEST_F(PlayerPrefsTest, ValuesTheFileCannotHoldAreRefusedAtSet) {
    PlayerPrefs::Load(dir);
    ASSERT_TRUE(PlayerPrefs::SetFloat("f", 0.5f));
    // JSON has no number for these. Refusing them at Set reports the problem to the caller instead
    // of producing a file that cannot be read back.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (float v : bad) {
        LogCapture log;
        EXPECT_FALSE(PlayerPrefs::SetFloat("f", v));
        EXPECT_TRUE(log.Contains("PlayerPrefs: refused \"f\""));
    }
    // Neither string is valid UTF-8: 0xff never occurs in it, and 0xc3 starts a two-byte character
    // whose second byte is missing. Keys are held to the same rule as values.
    EXPECT_FALSE(PlayerPrefs::SetString("s", "\xff\xfe"));
    EXPECT_FALSE(PlayerPrefs::SetInt("\xc3", 1));
    EXPECT_FALSE(PlayerPrefs::HasKey("s"));
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Load(dir);
    // A refused Set leaves the earlier value untouched.
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.5f);
    EXPECT_FALSE(fs::exists(dir / "playerprefs.json.corrupt"));
}

TEST_F(PlayerPrefsTest, OneDamagedEntryIsDroppedAndTheRestKept) {
    // Each bad entry breaks one rule: above the int maximum of 2147483647, one below the minimum,
    // a fraction, a number beyond float range, text where a number belongs, and an unknown type.
    // "min" is exactly the lowest int and must be kept.
    const std::string text =
        "{\"version\":1,\"entries\":{"
        "\"StorageData\":{\"type\":\"string\",\"value\":\"{\\\"a\\\":1}\"},"
        "\"big\":{\"type\":\"int\",\"value\":3000000000},"
        "\"low\":{\"type\":\"int\",\"value\":-2147483649},"
        "\"frac\":{\"type\":\"int\",\"value\":1.5},"
        "\"huge\":{\"type\":\"float\",\"value\":1e300},"
        "\"nan\":{\"type\":\"float\",\"value\":\"NaN\"},"
        "\"odd\":{\"type\":\"blob\",\"value\":1},"
        "\"min\":{\"type\":\"int\",\"value\":-2147483648},"
        "\"vol\":{\"type\":\"float\",\"value\":0.25}}}";
    std::ofstream(dir / "playerprefs.json") << text;
    LogCapture log;
    PlayerPrefs::Load(dir);
    EXPECT_EQ(PlayerPrefs::GetString("StorageData"), "{\"a\":1}");
    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetFloat("vol"), 0.25f);
    for (const char* key : {"big", "low", "frac", "huge", "nan", "odd"}) {
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
        EXPECT_TRUE(log.Contains(std::string("dropped entry \"") + key + "\"")) << key;
    }
    // The original stays readable next to the store, which keeps its place.
    EXPECT_EQ(ReadFile(dir / "playerprefs.json.corrupt"), text);
    EXPECT_EQ(ReadFile(dir / "playerprefs.json"), text);
}

TEST_F(PlayerPrefsTest, DamagedCopiesAreNumberedNeverOverwritten) {
    // None of these is JSON, so each load sets one copy aside. The names run .corrupt, .corrupt.1,
    // .corrupt.2, taking the next free one, so the oldest copy keeps the plain name.
    for (const char* text : {"first", "second", "third"}) {
        std::ofstream(dir / "playerprefs.json") << text;
        LogCapture log;
        PlayerPrefs::Load(dir);
        EXPECT_TRUE(log.Contains("kept the original as")) << text;
    }
    EXPECT_EQ(ReadFile(dir / "playerprefs.json.corrupt"), "first");
    EXPECT_EQ(ReadFile(dir / "playerprefs.json.corrupt.1"), "second");
    EXPECT_EQ(ReadFile(dir / "playerprefs.json.corrupt.2"), "third");
}

TEST_F(PlayerPrefsTest, AFailedMoveAsideIsReportedAsSuchAndAReadOnlyLoadMovesNothing) {
    std::ofstream(dir / "playerprefs.json") << "not json";
    {
        LogCapture log;
        // A read-only load still reports the damage, but the file must stay under its own name.
        PlayerPrefs::Load(dir, PlayerPrefs::LoadMode::ReadOnly);
        EXPECT_TRUE(log.Contains("(left as it is)"));
        EXPECT_TRUE(fs::exists(dir / "playerprefs.json"));
        EXPECT_FALSE(fs::exists(dir / "playerprefs.json.corrupt"));
    }
    if (::geteuid() != 0) {  // root ignores directory permissions
        // Without write permission on the directory no file in it can be created or renamed, so
        // setting the copy aside fails.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        LogCapture log;
        PlayerPrefs::Load(dir);
        // Restored before the checks, so that TearDown can delete the directory whatever their
        // outcome.
        fs::permissions(dir, fs::perms::owner_all);
        EXPECT_TRUE(log.Contains("could not keep a copy as"));
        EXPECT_FALSE(log.Contains("kept the original as"));
    }
}
