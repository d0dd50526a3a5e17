/*
 * Runs the linter on a scratch copy of the shipped pack, so tests can damage files without
 * touching the source tree. The fixture makes the copy, a test breaks something in it, and a
 * helper runs the command entry point and returns its exit code and text. The expectations fix the
 * exit codes: 0 when nothing is wrong, 1 for problems or no pack at all, 2 for a bad command line.
 */
#include "platform/scenario/Linter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/scenario/PackManifest.h"
#include "support/SourceTree.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

using testsupport::SourceDir;

class LinterTest : public ::testing::Test {
protected:
    // Clears the directory before copying, so a test may call this again to get an undamaged pack.
    // Only the parent of pack_ is created, because the recursive copy makes pack_ itself.
    void SetUp() override {
        assets_ = fs::path(::testing::TempDir()) /
                  ("lint-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(assets_);
        pack_ = assets_ / "Resources" / "Scenario";
        fs::create_directories(pack_.parent_path());
        fs::copy(SourceDir() / "assets/Resources/Scenario", pack_, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(assets_); }

    // Puts --assets first so that the run works on the copy. Standard output and error text are
    // joined in `out`, so a test can't tell which stream a message came from.
    int Lint(std::vector<std::string> args, std::string& out) {
        std::ostringstream o, e;
        args.insert(args.begin(), {"--assets", assets_.string()});
        int code = Linter::RunCommand(args, o, e);
        out = o.str() + e.str();
        return code;
    }

    fs::path assets_;
    fs::path pack_;
};

TEST_F(LinterTest, TheShippedScenarioIsClean) {
    std::vector<fs::path> packs;
    auto problems = Linter::LintAssets(SourceDir() / "assets", &packs);
    EXPECT_FALSE(packs.empty());
    for (const auto& p : problems) ADD_FAILURE() << p.ToString();
    std::string out;
    EXPECT_EQ(Lint({}, out), 0) << out;
    EXPECT_NE(out.find("1 pack clean"), std::string::npos);
}

TEST_F(LinterTest, ABrokenCopyIsReportedWithFileAndLine) {
    fs::copy_file(SourceDir() / "tests/fixtures/scenario/broken.txt", pack_ / "broken.txt");
    std::string out;
    // The copied manifest doesn't list broken.txt. With --update-manifest the count below stays at
    // the script's own six problems, with none added for an unlisted file.
    ASSERT_EQ(Lint({"--update-manifest"}, out), 1);
    std::string script = (pack_ / "broken.txt").string();
    for (const std::string& expected : {
             script + ":3: unknown command @shake",
             script + ":4: no label *不存在",
             script + ":5: no label *也不存在",
             script + ":6: duplicate label *开始 (first at line 2)",
             script + ":7: background '不存在的背景' is not in the pack (looked for Bg/不存在的背景.png)",
             script + ":8: unknown parameter '未声明' (declare it with @param)",
         }) {
        // The added newline ties the match to the end of the printed line, so a message with extra
        // text after it would fail.
        EXPECT_NE(out.find(expected + "\n"), std::string::npos) << expected << "\n--- got:\n" << out;
    }
    EXPECT_NE(out.find("lint: 6 problems"), std::string::npos) << out;
}

TEST_F(LinterTest, APictureTheStageWouldRefuseIsReported) {
    // The same bytes the stage refuses before decoding: a header that asks for 60000 x 60000.
    fs::copy_file(SourceDir() / "tests/fixtures/image/huge.jpg", pack_ / "Bg/巨大.jpg");
    std::ofstream(pack_ / "huge.txt") << "*巨大\n@bg 巨大\n很大。\n";
    std::string out;
    ASSERT_EQ(Lint({"--update-manifest"}, out), 1);
    const std::string expected = (pack_ / "huge.txt").string() +
                                 ":2: background Bg/巨大.jpg is refused: 60000x60000 is larger than 4096 pixels a side";
    EXPECT_NE(out.find(expected), std::string::npos) << out;
}

TEST_F(LinterTest, ManifestMismatchesAndUnlistedScriptsAreReported) {
    struct Case {
        std::function<void(const fs::path&)> damage;
        std::string expected;
    };
    const Case cases[] = {
        {[](const fs::path& p) { std::ofstream(p / "chapter00.txt", std::ios::app) << "多出的一行。\n"; },
         "manifest.json:1: chapter00.txt has "},
        {[](const fs::path& p) { fs::remove(p / "Bg/书房.jpg"); }, "manifest.json:1: Bg/书房.jpg is missing"},
        {[](const fs::path& p) { std::ofstream(p / "extra.txt") << "一\n"; },
         "extra.txt:1: script is not listed in the pack's manifest"},
        {[](const fs::path& p) {
             std::ofstream(p / "manifest.json") << R"({"format":1,"files":[{"name":"../x.txt","size":1,"sha256":")"
                                                << std::string(64, 'a') << R"("}]})";
         },
         "manifest names a file outside the pack"},
    };
    for (const auto& c : cases) {
        // Undoes the damage of the case before. Without a new copy the problems would pile up, and
        // a case could pass on an earlier one's exit code.
        SetUp();
        c.damage(pack_);
        std::string out;
        EXPECT_EQ(Lint({}, out), 1) << c.expected;
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.expected << "\n--- got:\n" << out;
    }
}

TEST_F(LinterTest, BadCommandLinesAndEmptyAssetRoots) {
    std::string out;
    EXPECT_EQ(Lint({"--frobnicate"}, out), 2);
    EXPECT_NE(out.find("usage: velmira lint"), std::string::npos);
    // Resources itself stays, so this is an asset root without a pack. That counts as a problem
    // (1), not as wrong usage (2).
    fs::remove_all(pack_);
    EXPECT_EQ(Lint({}, out), 1);
    EXPECT_NE(out.find("no scenario pack"), std::string::npos);
}

}  // namespace
}  // namespace scenario
