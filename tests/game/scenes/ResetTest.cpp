/*
 * Plays a reset from start to finish against real files and checks that it leaves the same saved
 * record as a first start. The fixture gives each test its own data directory, and Start replaces
 * the whole runtime over that directory, so whatever a later Start sees has been through the disk.
 * The test first notes the record that a title start writes into an empty directory, then dirties
 * a second run, presses the button, and compares the record in memory, in the preferences and
 * after one more restart.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "game/scenes/GameManager.h"
#include "game/scenes/Reset.h"
#include "game/scenes/SpineContent.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "support/SourceTree.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

using testsupport::SourceDir;

class ResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmira-reset-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        data = pattern;
        previousAssets = engine::Resources::AssetRoot();
        // The asset root outlives the test, which is why the old value is kept and put back in
        // TearDown.
        engine::Resources::SetAssetRoot(SourceDir() / "assets");
        engine::SceneManager::RegisterScene("reset-screen", [](engine::Scene&) {
            game::AddGameManager();
            game::AddFader(0);
            engine::GameObject::Create("Reset")->AddComponent<Reset>();
        });
        engine::SceneManager::RegisterScene("title", [](engine::Scene&) {
            game::AddGameManager();
            game::AddFader(0);
        });
    }
    void TearDown() override {
        runtime.reset();
        engine::Resources::SetAssetRoot(previousAssets);
        fs::remove_all(data);
    }
    void Start(const char* scene) {
        // Assigning over a live pointer would build the new runtime before destroying the old one,
        // and two would exist at once.
        runtime.reset();
        engine::RuntimeOptions options;
        options.dataDir = data;
        runtime = std::make_unique<engine::Runtime>(options);
        engine::SceneManager::LoadScene(scene);
        runtime->RunFrames(2);
    }

    fs::path data;
    fs::path previousAssets;
    std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace

TEST_F(ResetTest, WipeLeavesAFreshInstallsRecordAndShowsTheTitle) {
    Start("title");
    const std::string fresh = PlayerPrefs::GetString(GameManager::kStorageKey);
    ASSERT_FALSE(fresh.empty());

    Start("reset-screen");
    // The record is changed and saved, and a key outside it is added, so a button that did nothing
    // would fail the checks below.
    GameManager::Storage().ProgressDataList.at(1).IsUnlock = true;
    GameManager::Storage().PieceUnlockCount = 0;
    GameManager::Instance()->SaveStorage();
    PlayerPrefs::SetString("other", "kept?");
    PlayerPrefs::Save();

    engine::FindObjectOfType<Reset>()->OnResetButton();
    // No frame has run since the press, so the wipe and the new record must be finished when
    // OnResetButton returns. Only the scene change needs frames.
    EXPECT_FALSE(PlayerPrefs::HasKey("other"));
    EXPECT_EQ(GameManager::Storage().ToJson(), fresh);
    EXPECT_EQ(PlayerPrefs::GetString(GameManager::kStorageKey), fresh);
    runtime->RunFrames(40);
    EXPECT_NE(engine::SceneManager::GetSceneByName("title"), nullptr);
    EXPECT_EQ(engine::SceneManager::GetSceneByName("reset-screen"), nullptr);

    // What was flushed is what a restart reads.
    Start("title");
    EXPECT_EQ(GameManager::Storage().ToJson(), fresh);
    EXPECT_FALSE(PlayerPrefs::HasKey("other"));
}
