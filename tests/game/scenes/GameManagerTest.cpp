/*
 * Tests how the saved record is created, read back, repaired and reset, and how a story call is
 * handed to the next scene. GameManager seeds the record from the chapter, museum and hint tables
 * and keeps it in PlayerPrefs with a first-play flag. Play() starts a new runtime on the same
 * directory, so calling it twice in a test acts as a restart. The hand-over values in DataManager
 * and the asset root are static and are put back after each test.
 */
#include "game/scenes/GameManager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/scenes/FadeManager.h"
#include "game/scenes/SpineContent.h"
#include "game/scenes/TransitionerImage.h"
#include "game/state/DataManager.h"
#include "game/state/GameSettings.h"
#include "game/state/MasterTables.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "support/SourceTree.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

using testsupport::SourceDir;

// A scene with a GameManager and a fader, played in a data directory of its own that outlives
// one runtime, so that a second runtime is a restart of the game.
class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so it needs a writable array
        // and not a literal.
        char pattern[] = "/tmp/velmira-gm-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        data = pattern;
        previousAssets = engine::Resources::AssetRoot();
        engine::Resources::SetAssetRoot(SourceDir() / "assets");
        game::RegisterSpineContent();
        engine::SceneManager::RegisterScene("gm-scene", [](engine::Scene&) {
            game::AddGameManager();
            game::AddFader(0);
        });
    }
    void TearDown() override {
        // The hand-over values outlive every scene, and so every test.
        DataManager::CallMode = CallScenario::Mode::StartGame;
        DataManager::CallLabel.clear();
        DataManager::IsChecked = false;
        // The runtime ends before the directory it works in is deleted.
        runtime.reset();
        engine::Resources::SetAssetRoot(previousAssets);
        fs::remove_all(data);
    }

    // Starts (or restarts) the game: a new runtime on the same data directory, the scene loaded
    // and its components started.
    GameManager* Play() {
        // Ends the old runtime first; the assignment below alone would build the new one while the
        // old still lives.
        runtime.reset();
        engine::RuntimeOptions options;
        options.dataDir = data;
        runtime = std::make_unique<engine::Runtime>(options);
        engine::SceneManager::LoadScene("gm-scene");
        runtime->Step();
        runtime->Step();
        return GameManager::Instance();
    }

    // The record a first start should produce, built independently of GameManager: the three
    // tables with the first chapter unlocked and the remaining fields at their defaults.
    static Storage FreshRecord() {
        Storage s;
        s.ProgressDataList = MasterTables::LoadChapters();
        s.ProgressDataList.at(0).IsUnlock = true;
        s.MuseumDataList = MasterTables::LoadMuseum();
        s.HintDataList = MasterTables::LoadHints();
        return s;
    }

    fs::path data;
    fs::path previousAssets;
    std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace

TEST_F(GameManagerTest, FirstPlaySeedsTheRecordFromTheThreeTables) {
    // Installed before Play(), because the record is written during the start.
    engine::LogCapture log;
    ASSERT_NE(Play(), nullptr);

    const Storage& s = GameManager::Storage();
    EXPECT_EQ(s, FreshRecord());
    std::size_t unlocked = 0;
    for (const auto& p : s.ProgressDataList) unlocked += p.IsUnlock;
    EXPECT_EQ(unlocked, 1u);
    for (const auto& h : s.HintDataList) EXPECT_EQ(h.Level, 0);
    EXPECT_EQ(s.PieceUnlockCount, 3);
    EXPECT_EQ(s.MuseumUnlockCount, 3);
    // The fallback of 1 makes a missing flag fail the check just like one still set.
    EXPECT_EQ(PlayerPrefs::GetInt("IsInitialPlay", 1), 0);
    EXPECT_EQ(PlayerPrefs::GetString("StorageData"), s.ToJson());

    // Written twice: after chapters and museum, then with the hints.
    Storage withoutHints = s;
    // Hints are the last table to be added, so the first write equals the finished record without
    // them.
    withoutHints.HintDataList.clear();
    EXPECT_EQ(log.Texts(engine::LogLevel::Debug), (std::vector<std::string>{withoutHints.ToJson(), s.ToJson()}));
}

TEST_F(GameManagerTest, RestartReadsTheSavedRecordBackAndSeedsNothing) {
    ASSERT_NE(Play(), nullptr);
    Storage& s = GameManager::Storage();
    // One change in each of the chapters, the hints and the counters, so that a record seeded anew
    // could not pass for the saved one.
    s.ProgressDataList.at(2).IsCompleted = true;
    s.HintDataList.at(2).Level = 2;
    s.MuseumUnlockCount = 1;
    GameManager::Instance()->SaveStorage();
    // A copy, because s refers to the manager that the next Play() replaces.
    const Storage saved = s;

    engine::LogCapture log;
    ASSERT_NE(Play(), nullptr);
    EXPECT_EQ(GameManager::Storage(), saved);
    EXPECT_TRUE(log.Texts(engine::LogLevel::Info).empty()) << "a restart writes nothing";
}

TEST_F(GameManagerTest, MissingRecordAfterTheFirstPlayIsSeededAgain) {
    ASSERT_NE(Play(), nullptr);
    // Removes the record but leaves the first-play flag at 0, the state in which a start expects
    // to find a record.
    PlayerPrefs::DeleteKey("StorageData");
    PlayerPrefs::Save();

    engine::LogCapture log;
    ASSERT_NE(Play(), nullptr);
    EXPECT_EQ(GameManager::Storage(), FreshRecord());
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"[GameManager] no StorageData although the first play is over: a new record is seeded"}));
    EXPECT_EQ(PlayerPrefs::GetInt("IsInitialPlay", 1), 0);
    EXPECT_EQ(PlayerPrefs::GetString("StorageData"), FreshRecord().ToJson());
}

TEST_F(GameManagerTest, UnreadableRecordIsKeptAsideAndANewOneSeeded) {
    ASSERT_NE(Play(), nullptr);
    // Well-formed JSON with a string where a boolean belongs, so the failure comes from the
    // field's type and the warning can name its path.
    PlayerPrefs::SetString("StorageData", "{\"ProgressDataList\":[{\"IsUnlock\":\"yes\"}]}");
    PlayerPrefs::Save();

    engine::LogCapture log;
    ASSERT_NE(Play(), nullptr);
    EXPECT_EQ(GameManager::Storage(), FreshRecord());
    EXPECT_EQ(PlayerPrefs::GetString("StorageData.unreadable"), "{\"ProgressDataList\":[{\"IsUnlock\":\"yes\"}]}");
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"[GameManager] StorageData cannot be read (ProgressDataList[0].IsUnlock is not "
                                        "true or false): kept as StorageData.unreadable, a new record is seeded"}));

    // A second loss does not overwrite the first one kept.
    PlayerPrefs::SetString("StorageData", "garbage");
    PlayerPrefs::Save();
    ASSERT_NE(Play(), nullptr);
    EXPECT_EQ(PlayerPrefs::GetString("StorageData.unreadable.2"), "garbage");
    EXPECT_EQ(PlayerPrefs::GetString("StorageData.unreadable"), "{\"ProgressDataList\":[{\"IsUnlock\":\"yes\"}]}");
    EXPECT_EQ(GameManager::Storage(), FreshRecord());
}

TEST_F(GameManagerTest, BrokenTableEndsTheStartAndTheNextStartSeedsFromTheBeginning) {
    // These assets have a hint row with two cells. Hints are read last, so the start fails after
    // chapters and museum have already been written.
    engine::Resources::SetAssetRoot(SourceDir() / "tests" / "fixtures" / "spine" / "short-hint-row");
    engine::LogCapture log;
    ASSERT_NE(Play(), nullptr);
    bool named = false;
    for (const auto& line : log.Texts(engine::LogLevel::Error)) {
        named = named || line.find("CSV/HintDataMaster row 3: 2 cells, 3 needed") != std::string::npos;
    }
    EXPECT_TRUE(named) << "the error names the table and the row";
    EXPECT_NE(GameManager::LoadProblem().find("CSV/HintDataMaster row 3"), std::string::npos);
    EXPECT_TRUE(GameManager::Storage().ProgressDataList.empty()) << "no half-seeded record to play on";
    EXPECT_FALSE(PlayerPrefs::HasKey("IsInitialPlay")) << "the first-play flag stays up";
    // The saved record is incomplete at this point. The absent flag is what makes the next start
    // seed again instead of reading it.
    EXPECT_TRUE(PlayerPrefs::HasKey("StorageData")) << "the first of the two writes happened";

    engine::Resources::SetAssetRoot(SourceDir() / "assets");
    ASSERT_NE(Play(), nullptr);
    EXPECT_TRUE(GameManager::LoadProblem().empty());
    EXPECT_EQ(GameManager::Storage(), FreshRecord());
    EXPECT_EQ(PlayerPrefs::GetString("StorageData"), FreshRecord().ToJson());
}

TEST_F(GameManagerTest, ResetAfterAWipeSeedsAFreshRecord) {
    ASSERT_NE(Play(), nullptr);
    // Makes the record in memory differ from a fresh one; Reset has to replace it, since wiping
    // PlayerPrefs does not touch it.
    GameManager::Storage().ProgressDataList.at(0).IsCompleted = true;
    GameManager::Storage().PieceUnlockCount = 0;
    GameManager::Instance()->SaveStorage();

    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    GameManager::Instance()->Reset();
    EXPECT_EQ(GameManager::Storage(), FreshRecord());
    EXPECT_EQ(PlayerPrefs::GetInt("IsInitialPlay", 1), 0);
}

TEST_F(GameManagerTest, StorageWithoutAGameManagerFails) {
    // A runtime without a scene, and so without a GameManager.
    engine::Runtime bare;
    engine::LogCapture log;
    EXPECT_THROW(GameManager::Storage(), engine::NullReferenceError);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning), (std::vector<std::string>{"GameManageris nothing"}));
}

TEST_F(GameManagerTest, CallScenarioHandsOverFirstThenFadesIntoTheStoryScene) {
    GameManager* manager = Play();
    ASSERT_NE(manager, nullptr);
    // Raised so that the call can be seen lowering it.
    DataManager::IsChecked = true;
    // Lets the test see the fader disappear along with its scene.
    engine::Ref<Transitioner> oldFader = FadeManager::Instance()->Transitioner();

    manager->CallScenario(CallScenario::Mode::StartLabel, "3开始");
    // Everything up to the fader check runs before the next frame, so the values are in place well
    // before the story scene reads them.
    EXPECT_FALSE(DataManager::IsChecked);
    EXPECT_EQ(DataManager::CallMode, CallScenario::Mode::StartLabel);
    EXPECT_EQ(DataManager::CallLabel, "3开始");
    EXPECT_NEAR(oldFader->_cutoutRange, 0.04f, 1e-6f) << "the fade-in's first round runs on the call";

    // The range grows by 0.04 a round. One round ran on the call, so 24 more make 25 * 0.04 = 1,
    // fully covered, and the scene changes in the frame after that.
    runtime->RunFrames(24);
    EXPECT_EQ(engine::SceneManager::GetSceneByName(GameSettings::GameSceneName), nullptr);
    EXPECT_EQ(oldFader->GetComponent<TransitionerImage>()->Range(), 1.0f) << "covered before the scene changes";
    runtime->Step();
    ASSERT_NE(engine::SceneManager::GetSceneByName(GameSettings::GameSceneName), nullptr);
    EXPECT_EQ(engine::SceneManager::sceneCount(), 1) << "the story scene is the only scene";
    EXPECT_FALSE(oldFader) << "the calling scene's fader went with its scene";

    // One more frame lets the components of the new scene start.
    runtime->Step();
    ASSERT_NE(FadeManager::Instance(), nullptr);
    auto* image = FadeManager::Instance()->Transitioner()->GetComponent<TransitionerImage>();
    EXPECT_EQ(image->Range(), 0.0f) << "the story scene shows at once, open";
    EXPECT_EQ(GameManager::Storage(), FreshRecord()) << "its own GameManager read the record again";
}

TEST_F(GameManagerTest, CallScenarioWithoutAFaderHandsOverButStaysPut) {
    engine::SceneManager::RegisterScene("gm-no-fader", [](engine::Scene&) { game::AddGameManager(); });
    GameManager* manager = Play();
    engine::SceneManager::LoadScene("gm-no-fader");
    runtime->RunFrames(2);
    // Fetched again, because the manager returned by Play() went away with gm-scene.
    manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);

    engine::LogCapture log;
    manager->CallScenario(CallScenario::Mode::LoadGame, "");
    // Longer than the 25 frames a covered change takes in the test above, so a change would have
    // happened by now.
    runtime->RunFrames(40);
    EXPECT_EQ(DataManager::CallMode, CallScenario::Mode::LoadGame);
    EXPECT_NE(engine::SceneManager::GetSceneByName("gm-no-fader"), nullptr);
    EXPECT_FALSE(log.Texts(engine::LogLevel::Warning).empty()) << "the missing FadeManager is named";
    EXPECT_FALSE(log.Texts(engine::LogLevel::Error).empty());
}
