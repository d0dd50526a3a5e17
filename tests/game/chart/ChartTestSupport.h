#pragma once
// The chart over a progress record the test writes: the shipped tables and assets, analytics
// recorded, the dialog template and the chart registered, and a marker for the story scene so a
// story start can be seen without the scenario engine.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/chart/ChartManager.h"
#include "game/chart/ChartScene.h"
#include "game/chart/EventChart.h"
#include "game/scenes/Dialog.h"
#include "game/scenes/GameManager.h"
#include "game/scenes/SpineContent.h"
#include "game/state/DataManager.h"
#include "game/state/GameSettings.h"
#include "game/state/MasterTables.h"
#include "platform/engine/Find.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/firebase/FakeAnalyticsClient.h"
#include "platform/firebase/FirebaseAnalytics.h"
#include "support/SourceTree.h"

namespace charttest {

namespace fs = std::filesystem;

using testsupport::SourceDir;

// Sets the asset root to the source tree's assets for the life of the object.
class ShippedAssets {
public:
    ShippedAssets() : previous_(engine::Resources::AssetRoot()) {
        engine::Resources::SetAssetRoot(SourceDir() / "assets");
    }
    ~ShippedAssets() { engine::Resources::SetAssetRoot(previous_); }

private:
    fs::path previous_;
};

// A new player's record from the shipped tables: chapter 0 unlocked, nothing else.
inline Storage NewRecord() {
    ShippedAssets assets;
    Storage s;
    s.ProgressDataList = MasterTables::LoadChapters();
    s.ProgressDataList.front().IsUnlock = true;
    s.HintDataList = MasterTables::LoadHints();
    s.MuseumDataList = MasterTables::LoadMuseum();
    return s;
}

inline Progress& Row(Storage& s, int chapter) {
    for (auto& p : s.ProgressDataList) {
        if (p.ChapterNumber == chapter) return p;
    }
    throw std::out_of_range("no row " + std::to_string(chapter));
}

inline Progress Row(const Storage& s, int chapter) { return Row(const_cast<Storage&>(s), chapter); }

inline void CompleteRange(Storage& s, int first, int last) {
    for (auto& p : s.ProgressDataList) {
        if (p.ChapterNumber >= first && p.ChapterNumber <= last) p.IsUnlock = p.IsCompleted = true;
    }
}

class ChartSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = fs::path(::testing::TempDir()) /
               ("chart-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(data);
        fs::create_directories(data);
        analytics = std::make_shared<firebase::FakeAnalyticsClient>();
        previousClient = firebase::FirebaseAnalytics::SetClient(analytics);
        Dialog::UnloadTemplate();
        game::RegisterSpineContent();
        ChartScene::Register();
        engine::SceneManager::RegisterScene(GameSettings::GameSceneName,
                                            [](engine::Scene&) { game::AddFader(0); });
        engine::RuntimeOptions options;
        options.dataDir = data;
        runtime = std::make_unique<engine::Runtime>(options);
        DataManager::CallMode = CallScenario::Mode::StartGame;
        DataManager::CallLabel.clear();
        DataManager::ChapterNumber = 1;
        record = NewRecord();
        videos = 0;
    }
    void TearDown() override {
        runtime.reset();
        firebase::FirebaseAnalytics::SetClient(previousClient);
        fs::remove_all(data);
    }

    // Stores `record` as a returning player's and opens the chart; `beforeStart` runs once the
    // scene is built, before anything in it has started.
    void OpenChart(const std::function<void(ChartManager&)>& beforeStart = {}) {
        engine::PlayerPrefs::SetString(GameManager::kStorageKey, record.ToJson());
        engine::PlayerPrefs::SetInt(GameManager::kInitialPlayKey, 0);
        engine::SceneManager::LoadScene(ChartScene::kSceneName);
        runtime->Step();
        chart = engine::FindObjectOfType<ChartManager>();
        ASSERT_NE(chart, nullptr);
        if (beforeStart) beforeStart(*chart);
        runtime->RunFrames(2);
    }

    static Storage Saved() {
        return Storage::FromJson(engine::PlayerPrefs::GetString(GameManager::kStorageKey));
    }

    EventChart* Node(int chapter) const {
        for (auto* node : engine::FindObjectsOfType<EventChart>(true)) {
            if (node->gameObject()->name() == "Chapter" + std::to_string(chapter)) return node;
        }
        return nullptr;
    }

    // The open dialog showing `message`, waiting a few frames for it.
    Dialog* DialogSaying(const std::string& message) {
        for (int frame = 0; frame < 10; ++frame) {
            for (auto* d : engine::FindObjectsOfType<Dialog>()) {
                if (d->_txtTitle->text() == message) return d;
            }
            runtime->Step();
        }
        return nullptr;
    }
    // Every open dialog's message (closing ones included until they are gone).
    std::vector<std::string> DialogMessages() const {
        std::vector<std::string> out;
        for (auto* d : engine::FindObjectsOfType<Dialog>()) out.push_back(d->_txtTitle->text());
        return out;
    }
    void Press(Dialog* dialog, bool yes) {
        ASSERT_NE(dialog, nullptr);
        (yes ? dialog->_btnYes : dialog->_btnNo)->onClick.Invoke();
        runtime->RunFrames(3);
    }
    void Tap(int chapter) {
        EventChart* node = Node(chapter);
        ASSERT_NE(node, nullptr);
        node->_button->onClick.Invoke();
        runtime->RunFrames(3);
    }

    // The "EventWatchAd" actions reported, in order.
    std::vector<std::string> WatchActions() const {
        std::vector<std::string> out;
        for (const auto& e : analytics->RecordsOf("event")) {
            if (e["name"] != "EventWatchAd") continue;
            EXPECT_EQ(e["parameters"][0]["value"], ChartManager::kWatchPlace);
            out.push_back(e["parameters"][1]["value"].get<std::string>());
        }
        return out;
    }

    // A rewarded video that fills or not; counts its calls.
    void FakeVideo(bool fills) {
        chart->_showVideo = [this, fills](ChartManager::Action success,
                                          ChartManager::Action failure) {
            ++videos;
            fills ? success() : failure();
        };
    }

    bool StoryLoaded() const {
        return engine::SceneManager::GetSceneByName(GameSettings::GameSceneName) != nullptr;
    }

    fs::path data;
    ShippedAssets assets;
    std::shared_ptr<firebase::FakeAnalyticsClient> analytics;
    std::shared_ptr<firebase::AnalyticsClient> previousClient;
    std::unique_ptr<engine::Runtime> runtime;
    Storage record;
    ChartManager* chart = nullptr;
    int videos = 0;
};

}  // namespace charttest
