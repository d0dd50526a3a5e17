#pragma once
// A runtime for the screens' tests: the ad layer's test runtime (its own assets and data, the
// simulated networks), the shipped master tables, analytics recorded by a fake client, the
// screens registered as the game registers them, and markers for the title and story scenes.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdManager.h"
#include "ads/AdsTestSupport.h"
#include "ads/GameAdManager.h"
#include "framework/prefs/XPlayerPrefs.h"
#include "game/scenes/Dialog.h"
#include "game/scenes/GameManager.h"
#include "game/scenes/SpineContent.h"
#include "game/screens/ScreensContent.h"
#include "game/state/DataManager.h"
#include "game/state/GameSettings.h"
#include "platform/admob/AdOverlay.h"
#include "platform/engine/Find.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/firebase/FakeAnalyticsClient.h"
#include "platform/firebase/FirebaseAnalytics.h"
#include "platform/ui/WidgetQuery.h"
#include "support/SourceTree.h"

namespace screenstest {

namespace fs = std::filesystem;
using WatchAd = std::pair<std::string, std::string>;

using testsupport::SourceDir;

class ScreensTest : public adstest::AdsTest {
public:
    // The progress row of chapter n.
    static Progress& Row(Storage& storage, int n) {
        for (auto& p : storage.ProgressDataList) {
            if (p.ChapterNumber == n) return p;
        }
        throw std::out_of_range("no row " + std::to_string(n));
    }

protected:
    static constexpr const char* kSetupScene = "screens-setup";

    void SetUp() override {
        fs::copy(SourceDir() / "assets" / "Resources" / "CSV",
                 scratch.assets() / "Resources" / "CSV", fs::copy_options::recursive);
        analytics_ = std::make_shared<firebase::FakeAnalyticsClient>(
            firebase::DependencyStatus::Available, firebase::DependencyStatus::Available);
        previousClient_ = firebase::FirebaseAnalytics::SetClient(analytics_);
        Dialog::UnloadTemplate();
        game::RegisterSpineContent();
        game::RegisterScreensContent();
        for (const char* marker : {"title", GameSettings::GameSceneName}) {
            engine::SceneManager::RegisterScene(marker, [](engine::Scene&) { game::AddFader(0); });
        }
        engine::SceneManager::RegisterScene(kSetupScene,
                                            [](engine::Scene&) { game::AddGameManager(); });
        DataManager::ChapterNumber = 1;
        DataManager::CallLabel.clear();
        DataManager::NoDeadend = false;
        DataManager::IsChecked = false;
    }
    void TearDown() override { firebase::FirebaseAnalytics::SetClient(previousClient_); }

    // Seeds the record as a first play does, lets `edit` change it and stores it, so that the
    // scenes loaded next read it.
    void Prepare(const std::function<void(Storage&)>& edit) {
        engine::SceneManager::LoadScene(kSetupScene);
        runtime->RunFrames(2);
        edit(GameManager::Storage());
        GameManager::Instance()->SaveStorage();
    }
    static Storage Saved() {
        return Storage::FromJson(engine::PlayerPrefs::GetString(GameManager::kStorageKey));
    }

    // Rewarded videos: granted at once, or from the simulated network that fills every load
    // (the page is closed with ClosePage) or none.
    void AdsOff() {
        com::quennel::lumora::XPlayerPrefs::SetInt(GameAdManager::kAdRemoveKey, 1);
        com::quennel::lumora::XPlayerPrefs::Save();
        GameAdManager::Instance().Init();
    }
    void AdsFilling(double rate) {
        UseNetwork("GOOGLE_ADMOB");
        WriteIds(kAdmobIds);
        Simulate(rate);
        GameAdManager::Instance().Init();
        runtime->RunSeconds(1);
    }
    void ClosePage() {
        runtime->RunSeconds(1);
        ASSERT_TRUE(ui::WidgetQuery::ClickControl(admob::AdOverlay::kCloseCaption));
        runtime->RunSeconds(1);
    }

    // The dialog showing `message`, once it is there (the first one waits for its template).
    Dialog* DialogShowing(const std::string& message) {
        for (int frame = 0; frame < 10; ++frame) {
            for (Dialog* dialog : engine::FindObjectsOfType<Dialog>()) {
                if (dialog->_txtTitle->text() == message) return dialog;
            }
            runtime->RunFrames(1);
        }
        return nullptr;
    }
    void Press(DialogButton& button) {
        button.onClick.Invoke();
        runtime->RunFrames(2);
    }
    static bool AnyDialog() { return engine::FindObjectOfType<Dialog>() != nullptr; }
    static bool Loaded(const char* scene) {
        return engine::SceneManager::GetSceneByName(scene) != nullptr;
    }
    static bool InterstitialAllowed() {
        return engine::FindObjectOfType<AdManager>()->CanShowInterstital;
    }

    std::vector<WatchAd> WatchAds() const {
        std::vector<WatchAd> out;
        for (const auto& e : analytics_->RecordsOf("event")) {
            if (e["name"] != "EventWatchAd") continue;
            out.emplace_back(e["parameters"][0]["value"], e["parameters"][1]["value"]);
        }
        return out;
    }

private:
    std::shared_ptr<firebase::FakeAnalyticsClient> analytics_;
    std::shared_ptr<firebase::AnalyticsClient> previousClient_;
};

}  // namespace screenstest
