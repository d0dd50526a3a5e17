/*
 * Runs the game's lint command on throwaway copies of a fixture game and checks the exit code and
 * the printed findings. Both tests go through one helper, which assembles an asset folder, has the
 * linter renew its manifest and check it, then hands back the code and the text with shortened
 * paths. The base fixture must give 0, and each fault laid over it must give 1 together with its
 * listed findings. Since text is compared, rewording a finding or moving lines in a fixture means
 * changing the table here too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameLint.h"
#include "game/GameScenes.h"
#include "platform/scenario/Linter.h"
#include "support/SourceTree.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testsupport::SourceDir;

// A small game that keeps every rule (tests/fixtures/lint-game), with one fault laid over it
// from tests/fixtures/lint-<kind>; the manifest is rewritten as a writer would after editing.
class GameLintTest : public ::testing::Test {
protected:
    // GoogleTest calls this once, before the suite's first test, so both tests lint with the same
    // scenes registered.
    static void SetUpTestSuite() { game::RegisterGameScenes(); }

    // An empty `fault` lints the base game alone; otherwise the name picks the overlay, so
    // "banner" lays tests/fixtures/lint-banner over it. `out` is replaced by standard output
    // followed by standard error, and the command's exit code is returned.
    int Lint(const std::string& fault, std::string& out) {
        // One folder per process: test runs of other checkouts on the same machine share TempDir.
        const fs::path assets =
            fs::path(::testing::TempDir()) /
            ("game-lint-" + std::to_string(getpid()) + "-" + (fault.empty() ? "clean" : fault));
        fs::remove_all(assets);
        fs::create_directories(assets);
        const auto opts = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
        fs::copy(SourceDir() / "tests/fixtures/lint-game", assets, opts);
        // Copying into an existing folder merges the two: files of the same name are replaced, the
        // others stay. Without overwrite_existing the first shared name would throw.
        if (!fault.empty()) fs::copy(SourceDir() / ("tests/fixtures/lint-" + fault), assets, opts);
        std::ostringstream o, e;
        const GameLintOptions options = ShippedGameLintOptions();
        int code = scenario::Linter::RunCommand(
            {"--assets", assets.string(), "--update-manifest"}, o, e,
            [&](const fs::path& root) { return LintGame(root, options); });
        // Findings name the files relative to the asset root, so the table below reads as a writer
        // would.
        out = o.str() + e.str();
        // The 11 is the length of "/Resources/", so "<assets>/Resources/CSV/A.csv:2" becomes
        // "CSV/A.csv:2". Each pass removes one occurrence and shortens the text, so the loop ends.
        for (std::size_t at; (at = out.find(assets.string() + "/Resources/")) != std::string::npos;)
            out.erase(at, assets.string().size() + 11);
        fs::remove_all(assets);
        return code;
    }
};

// The baseline for the fault table: if the base game had a finding of its own, a code of 1 there
// would no longer point to the fault laid over it.
TEST_F(GameLintTest, AGameThatKeepsEveryRuleIsClean) {
    std::string out;
    EXPECT_EQ(Lint("", out), 0) << out;
    EXPECT_NE(out.find("lint: 1 pack clean"), std::string::npos) << out;
}

TEST_F(GameLintTest, EachKindOfFaultIsFoundAtItsFileAndLine) {
    struct Case {
        const char* fault;
        std::vector<const char*> findings;
    };
    // Findings are matched as substrings, so an entry may stop early, as the "table-line-end" one
    // does inside its bracket. The line numbers are those of the files after the overlay.
    const Case cases[] = {
        {"chapter-label", {"CSV/ChapterDataMaster.csv:2: chapter 1 (第一章): no label *1开场"}},
        {"table-line-end",
         {"CSV/ChapterDataMaster.csv:6: chapter 24 (碎片 一): no label *24开始 (the cell ends in "
          "white space"}},
        {"correct-route-missing",
         {"CSV/ChapterDataMaster.csv:2: chapter 1 (第一章): no correct-route label *1正解"}},
        {"correct-route-incomplete",
         {"Scenario/chapter.txt:29: chapter 1 (第一章): the correct route *1正解 never reaches "
          "Completed 1"}},
        {"fox-route-label",
         {"CSV/ChapterDataMaster.csv:4: chapter 10 (狐神篇 其一): no correct-route label "
          "*特別編1正解ルート"}},
        {"deadend-route-missing",
         {"CSV/ChapterDataMaster.csv:2: chapter 1 (第一章): no dead-end route label *1不正解"}},
        {"deadend-route-wrong",
         {"Scenario/chapter.txt:25: chapter 1 (第一章): the dead-end route *1不正解 never reaches "
          "DeadEnd 1",
          "Scenario/chapter.txt:17: chapter 1 (第一章): the story offers no way to DeadEnd 1",
          "Scenario/chapter.txt:27: DeadEnd 0 inside chapter 1 (第一章)",
          "CSV/ChapterDataMaster.csv:6: chapter 24 (碎片 一) can never be released: no story "
          "reaches DeadEnd 1",
          "CSV/MuseumDataMaster.csv:2: document 窗户 can never be unlocked: chapter 1 has no dead "
          "end"}},
        {"finale-deadend",
         {"Scenario/chapter.txt:43: chapter 8 (终章) has no dead-end message, so its story must "
          "offer no dead end"}},
        {"banner",
         {"Scenario/side.txt:2: ChapterStart 36: no banner for chapter 36",
          "Scenario/side.txt:8: ChapterStart 23: no banner for chapter 23"}},
        {"scene", {"Scenario/fox.txt:14: ChangeScene titel: no such scene"}},
        {"museum",
         {"CSV/MuseumDataMaster.csv:1: document 委托信: no picture Museum/museum_99 (.png or .jpg)",
          "CSV/MuseumDataMaster.csv:2: document 终章的死路 can never be unlocked: chapter 8 has no "
          "dead end"}},
        {"hint-rows",
         {"CSV/HintDataMaster.csv:9: the hint row at position 8 is for （空缺）, but chapter 8 is "
          "终章",
          "CSV/HintDataMaster.csv:24: no hint row at position 24 for chapter 24 (碎片 一)"}},
        {"unreachable", {"Scenario/side.txt:17: label *24旧梦 is never reached"}},
        {"after-deadend",
         {"Scenario/chapter.txt:28: never shown: DeadEnd at line 27 has already left the story"}},
        {"routing",
         {"Scenario/chapter.txt:31: after Completed 1 the scenario can end (chapter.txt:32) with "
          "the finished "
          "story left on screen"}},
        {"endroll", {"Scenario/chapter.txt:43: the script goes on over the credits"}},
        {"answer-label", {"Scenario/chapter.txt:4: Answer 0正觧: no label *0正觧"}},
    };
    // The checks are EXPECTs, so one failing fault does not keep the later ones from being tried.
    // Findings beyond those listed do not fail a case.
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(Lint(c.fault, out), 1) << c.fault << "\n" << out;
        for (const char* finding : c.findings)
            EXPECT_NE(out.find(finding), std::string::npos)
                << c.fault << ": " << finding << "\n--- got:\n"
                << out;
    }
}

}  // namespace
}  // namespace app
