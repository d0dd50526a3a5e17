/*
 * Builds a temporary asset folder in which only the chapter table is damaged, runs the game on it
 * to the title and presses start. The press must bring up a message naming the table while the
 * title scene stays loaded. The asset root is shared by the process, so it is switched before the
 * runtime exists and put back once the runtime is gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "game/GameScenes.h"
#include "game/scenes/GameManager.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WidgetQuery.h"
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;
using testsupport::SourceDir;

// The shipped assets with one master table damaged: the title must say so when the player
// presses start, instead of leaving a button that does nothing.
TEST(TitleBrokenTableTest, StartNamesTheBrokenTableInsteadOfDoingNothing) {
    const fs::path root = fs::path(::testing::TempDir()) / "title-broken-table";
    fs::remove_all(root);
    fs::create_directories(root / "Resources" / "CSV");
    for (const auto& entry : fs::directory_iterator(SourceDir() / "assets" / "Resources")) {
        // CSV is a real folder, not a link, because the damaged table written through a link would
        // land in the source tree.
        if (entry.path().filename() != "CSV") fs::create_directory_symlink(entry.path(), root / "Resources" / entry.path().filename());
    }
    fs::create_directory_symlink(SourceDir() / "assets" / "AppAssets", root / "AppAssets");
    for (const char* table : {"HintDataMaster.csv", "MuseumDataMaster.csv"}) {
        fs::copy_file(SourceDir() / "assets/Resources/CSV" / table, root / "Resources/CSV" / table);
    }
    // The temporary stream closes at the end of the statement, so the row is on disk before the
    // game reads it.
    std::ofstream(root / "Resources/CSV/ChapterDataMaster.csv") << "0,序章\n";  // two cells of five

    const fs::path previous = engine::Resources::AssetRoot();
    engine::Resources::SetAssetRoot(root);
    ui::Screen::SetResolution(640, 1136);
    {
        engine::RuntimeOptions options;
        options.dataDir = root / "data";
        engine::Runtime runtime(options);
        game::RegisterGameScenes();
        engine::SceneManager::LoadScene(game::kFirstScene);
        // Past the logo that covers the first title.
        runtime.RunFrames(150);
        // Confirms that loading noticed the damage, without which the press below would prove
        // nothing.
        ASSERT_FALSE(GameManager::LoadProblem().empty());
        ASSERT_TRUE(ui::WidgetQuery::ClickControl("开始游戏"));
        runtime.RunFrames(30);
        auto shown = ui::WidgetQuery::FindTextContaining("游戏数据损坏，无法开始");
        ASSERT_TRUE(shown);
        EXPECT_NE(shown->text.find("CSV/ChapterDataMaster"), std::string::npos) << shown->text;
        EXPECT_NE(engine::SceneManager::GetSceneByName("title"), nullptr);
    }
    engine::Resources::SetAssetRoot(previous);
    // remove_all deletes the links themselves and does not follow them, so the shipped assets stay
    // in place.
    fs::remove_all(root);
}

}  // namespace
