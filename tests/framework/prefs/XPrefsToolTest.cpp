/*
 * Drives the command-line tool in-process and checks its exit codes and printed text. The
 * fixture's Run points a command at the scratch directory, so what one call writes the next one
 * reads, and InstallFixture puts a prepared file in the store's place. The exit codes expected
 * here are 0 for success, 1 for a damaged file or a value the store refuses, 2 for bad arguments
 * and 3 when verify finds no file.
 */
#include "framework/prefs/XPrefsTool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "framework/prefs/XPlayerPrefs.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "tests/framework/prefs/PrefsTestSupport.h"

namespace com::quennel::lumora {
namespace {

using testing_support::ReadFile;
using testing_support::ScratchDataDir;
using testing_support::WriteFile;

// Without the variable the path is worked out from this source: tests/framework/prefs/../.. is
// tests, with fixtures/xprefs below it. If the compiler was given a relative path, that resolves
// only from the directory it was relative to.
std::filesystem::path Fixtures() {
    const char* root = std::getenv("VELMIRA_SOURCE_DIR");
    std::filesystem::path base = root ? std::filesystem::path(root) / "tests" : std::filesystem::path(__FILE__).parent_path() / "../..";
    return base / "fixtures" / "xprefs";
}

class XPrefsToolTest : public ::testing::Test {
protected:
    void TearDown() override { XPlayerPrefs::Unload(); }

    // Takes the arguments by value, so the appended option does not reach the caller's table. It
    // goes at the end because the command has to be the first argument. Both streams are emptied
    // first, so the text checked belongs to the last call alone.
    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        args.push_back("--data-dir");
        args.push_back(dir.path().string());
        return XPrefsTool::Run(args, out, err);
    }
    std::filesystem::path StoreFile() const {
        return std::filesystem::weakly_canonical(dir.files()) / "xplayerprefs.sav";
    }
    void InstallFixture(const std::string& name) const { WriteFile(StoreFile(), ReadFile(Fixtures() / name)); }

    ScratchDataDir dir;
    engine::LogCapture log;
    std::ostringstream out, err;
};

TEST_F(XPrefsToolTest, DumpReadsAFrameWrittenByAnotherProgram) {
    InstallFixture("independent.sav");
    ASSERT_EQ(Run({"dump"}), 0) << err.str();
    // The quoted name before the colon is the pool's key and the Key after it is the entry's own
    // field; they may differ in case, as whole and Whole do. Whole floats keep a decimal point, as
    // in 3.0, and 0.1 prints short although no float holds it exactly.
    EXPECT_EQ(out.str(), "store: " + StoreFile().string() + "\n" + R"(loaded from: file
IsLoaded: false
strPool: 1
  "player": Key "player", Value "玩家 \"一\"\n"
floatPool: 3
  "tiny": Key "tiny", Value 1e-45
  "volume": Key "volume", Value 0.1
  "whole": Key "Whole", Value 3.0
intPool: 3
  "APPSTART_TIMES": Key "APPSTART_TIMES", Value 4
  "lm_ad_remove": Key "lm_ad_remove", Value 1
  "min": Key "min", Value -2147483648
boolPool: 1
  "tutorial": Key "tutorial", Value false
vector2Pool: 1
  "pos": Key "POS", ValueX 1.0, ValueY -2.5
vector3Pool: 1
  "cam": Key "cam", ValueX 1.0, ValueY 2.0, ValueZ 3.25
)");
}

TEST_F(XPrefsToolTest, DumpOfNothingIsEmpty) {
    ASSERT_EQ(Run({"dump"}), 0);
    EXPECT_NE(out.str().find("loaded from: empty\nIsLoaded: false\nstrPool: 0\n"), std::string::npos) << out.str();
}

TEST_F(XPrefsToolTest, VerifyNamesTheFailingCheck) {
    struct Case {
        const char* fixture;
        int exit;
        const char* verdict;
    };
    const Case cases[] = {
        {"independent.sav", 0, "result: valid\n"},
        {"flipped_body.sav", 1, "result: damaged (crc)\n"},
        {"ten_bytes.sav", 1, "result: damaged (length)\n"},
        {"bad_tag.sav", 1, "result: damaged (tag)\n"},
        {"negative_length.sav", 1, "result: damaged (length)\n"},
        {"long_length.sav", 1, "result: damaged (length)\n"},
        {"bad_body.sav", 1, "result: damaged (body)\n"},
    };
    for (const auto& c : cases) {
        InstallFixture(c.fixture);
        EXPECT_EQ(Run({"verify"}), c.exit) << c.fixture << "\n" << out.str();
        EXPECT_TRUE(out.str().ends_with(c.verdict)) << c.fixture << "\n" << out.str();
    }
    std::filesystem::remove(StoreFile());
    EXPECT_EQ(Run({"verify"}), 3);
    EXPECT_EQ(out.str(), "no file at " + StoreFile().string() + "\n");
}

TEST_F(XPrefsToolTest, SetWritesThroughTheStoreAndDumpShowsIt) {
    EXPECT_EQ(Run({"set", "APPSTART_TIMES", "4", "--int"}), 0) << err.str();
    EXPECT_EQ(Run({"set", "volume", "0.1", "--float"}), 0) << err.str();
    EXPECT_EQ(Run({"set", "tutorial", "true", "--bool"}), 0) << err.str();
    EXPECT_EQ(Run({"--string", "set", "player", "玩家"}), 2);  // the command comes first
    EXPECT_EQ(Run({"set", "--string", "player", "玩家"}), 0) << err.str();
    EXPECT_EQ(out.str(), "set string \"player\" in " + StoreFile().string() + "\n");
    EXPECT_TRUE(log.Contains(XPlayerPrefs::SavedMessage));

    // Four separate calls wrote one value each; finding them all shows that a set keeps what was
    // stored before.
    ASSERT_EQ(Run({"dump"}), 0);
    const std::string dump = out.str();
    EXPECT_NE(dump.find("loaded from: file\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("  \"APPSTART_TIMES\": Key \"APPSTART_TIMES\", Value 4\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("  \"volume\": Key \"volume\", Value 0.1\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("  \"tutorial\": Key \"tutorial\", Value true\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("  \"player\": Key \"player\", Value \"玩家\"\n"), std::string::npos) << dump;

    EXPECT_EQ(Run({"verify"}), 0) << out.str();
    EXPECT_NE(out.str().find("backup: valid, the same frame as the file\n"), std::string::npos) << out.str();
}

TEST_F(XPrefsToolTest, AFlippedBodyByteLoadsFromTheBackup) {
    ASSERT_EQ(Run({"set", "lm_ad_remove", "1", "--int"}), 0) << err.str();
    auto file = ReadFile(StoreFile());
    file[20] ^= 0x01;
    WriteFile(StoreFile(), file);

    ASSERT_EQ(Run({"dump"}), 0);
    // IsLoaded is true on this path, whereas the dumps of the fixture and of an empty store print
    // false.
    EXPECT_NE(out.str().find("loaded from: backup\nIsLoaded: true\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("  \"lm_ad_remove\": Key \"lm_ad_remove\", Value 1\n"), std::string::npos) << out.str();
    // Still damaged after the dump: reading through the backup does not repair the file, and a
    // valid backup does not change the exit code.
    EXPECT_EQ(Run({"verify"}), 1);
    EXPECT_NE(out.str().find("crc: FAILED"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("backup: valid, a different frame from the file\n"), std::string::npos) << out.str();
}

TEST_F(XPrefsToolTest, BadArgumentsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        int exit;
    };
    // 99999999999 is beyond the 32-bit maximum of 2147483647, and 1.5x is a number with a letter
    // left over. A set with no type, or with two, is a usage error as well.
    const Case cases[] = {
        {{"set", "k", "x", "--int"}, 2},
        {{"set", "k", "99999999999", "--int"}, 2},
        {{"set", "k", "1.5x", "--float"}, 2},
        {{"set", "k", "yes", "--bool"}, 2},
        {{"set", "k", "1"}, 2},
        {{"set", "k", "1", "--int", "--float"}, 2},
        {{"set", "k", "--int"}, 2},
        {{"set", "k", "\xC3(", "--string"}, 1},  // not UTF-8: refused by the store
        {{"dump", "extra"}, 2},
        {{"verify", "--force"}, 2},
        {{"frobnicate"}, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), c.exit) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_FALSE(err.str().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(StoreFile()));
    std::ostringstream o, e;
    // Called directly because the fixture's Run would append the data directory.
    EXPECT_EQ(XPrefsTool::Run({}, o, e), 2);
    EXPECT_EQ(XPrefsTool::Run({"dump", "--data-dir"}, o, e), 2);
    // No command, only the data directory the game passes on: the usage, nothing else.
    std::ostringstream usageOut, usage;
    EXPECT_EQ(XPrefsTool::Run({"--data-dir", dir.path().string()}, usageOut, usage), 2);
    // Searching backwards from position 0 can only match at the start, so this is a starts-with
    // test.
    EXPECT_EQ(usage.str().rfind("usage: velmira xprefs", 0), 0u) << usage.str();
}

}  // namespace
}  // namespace com::quennel::lumora
