// The ad client stand-in's objects over the simulated network, in a runtime with a screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/admob/AdOverlay.h"
#include "platform/admob/AdSimulator.h"
#include "platform/admob/BannerView.h"
#include "platform/admob/InterstitialAd.h"
#include "platform/admob/RewardBasedVideoAd.h"
#include "platform/admob/SimulatedBanner.h"
#include "platform/engine/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/Find.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WidgetQuery.h"

namespace {

using admob::AdSimulator;

// Records the app's pause reports as components receive them.
class PauseProbe : public engine::Component {
public:
    // Must be set before a pause or focus report arrives, since both handlers use it unchecked. It
    // points at the fixture's list.
    std::vector<std::string>* seen = nullptr;
    void OnApplicationPause(bool paused) override { seen->push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { seen->push_back(focused ? "focus" : "blur"); }
};

class SimulatedAdsTest : public testing::Test {
protected:
    // The runtime member already exists when this body runs, so the probe can be created here. Its
    // list is in place before any test shows an ad.
    SimulatedAdsTest() {
        ui::Screen::SetResolution(640, 1136);
        AdSimulator::Reset();
        admob::AdSimulatorSettings s;
        // The tests rely on these times: a load takes half a second and a video runs for two.
        s.latencySeconds = 0.5;
        s.videoSeconds = 2;
        AdSimulator::Configure(s);
        engine::GameObject::Create("Probe")->AddComponent<PauseProbe>()->seen = &pauses;
    }
    ~SimulatedAdsTest() override { AdSimulator::Reset(); }

    // A fatal failure here leaves this helper only, and the calling test goes on to its own
    // checks. The two frames give the click time to be handled and the page time to go.
    void TapClose() {
        ASSERT_TRUE(ui::WidgetQuery::ClickControl(admob::AdOverlay::kCloseCaption));
        runtime.RunFrames(2);
    }

    engine::Runtime runtime;
    std::vector<std::string> log;
    std::vector<std::string> pauses;
};

TEST_F(SimulatedAdsTest, ALoadCompletesAfterTheLatencyOnTheMainThread) {
    auto video = admob::RewardBasedVideoAd::Instance();
    video->OnAdLoaded.Add([&] { log.push_back("loaded"); });
    video->LoadAd({}, "unit");
    // Stops just short of the latency of 0.5 seconds; the 0.1 added below brings the total to 0.55
    // and past it.
    runtime.RunSeconds(0.45);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(video->IsLoaded());
    runtime.RunSeconds(0.1);
    EXPECT_EQ(log, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(video->IsLoaded());
}

TEST_F(SimulatedAdsTest, ARewardedVideoCountsDownAndClosesWhenThePlayerSaysSo) {
    auto video = admob::RewardBasedVideoAd::Instance();
    video->OnAdOpening.Add([&] { log.push_back("opening"); });
    video->OnAdRewarded.Add([&] { log.push_back("rewarded"); });
    video->OnAdClosed.Add([&] { log.push_back("closed"); });
    video->LoadAd({}, "unit");
    runtime.RunSeconds(1);
    video->Show();
    EXPECT_FALSE(video->IsLoaded()) << "a shown video is used up";
    runtime.RunFrames(1);
    EXPECT_TRUE(ui::WidgetQuery::FindText(admob::RewardBasedVideoAd::kTitle));
    // The countdown starts at the configured two seconds.
    EXPECT_TRUE(ui::WidgetQuery::FindText("广告剩余 2 秒"));
    // Runs just past the end of the video. The reward is given at that point, but the page stays
    // open, which is why "closed" is missing from the log until the button is pressed.
    runtime.RunSeconds(2.1);
    EXPECT_TRUE(ui::WidgetQuery::FindText(admob::AdOverlay::kFinishedText));
    EXPECT_EQ(log, (std::vector<std::string>{"opening", "rewarded"}));
    TapClose();
    EXPECT_EQ(log, (std::vector<std::string>{"opening", "rewarded", "closed"}));
    EXPECT_FALSE(ui::WidgetQuery::FindText(admob::RewardBasedVideoAd::kTitle));
    // Focus is reported before pause on both sides: blur then pause as the ad opens, focus then
    // resume as it closes. The exact list also shows that each report comes once.
    EXPECT_EQ(pauses, (std::vector<std::string>{"blur", "pause", "focus", "resume"}));
}

TEST_F(SimulatedAdsTest, TheOverlayTakesEveryPressButItsCloseButton) {
    auto interstitial = std::make_shared<admob::InterstitialAd>("unit");
    int closed = 0;
    interstitial->OnAdClosed.Add([&] { ++closed; });
    interstitial->LoadAd({});
    runtime.RunSeconds(1);
    ASSERT_TRUE(interstitial->IsLoaded());
    interstitial->Show();
    // Drops the test's only pointer while the page is open. OnAdClosed must still arrive after
    // this, as the last check of the test confirms.
    interstitial.reset();  // the page keeps the ad until it closes
    runtime.RunFrames(1);
    // A point near the middle of the 640 by 1136 screen, away from the close button. The press
    // must neither close the ad nor do anything else that reports closing.
    ui::WidgetQuery::ClickAt({320, 600});
    runtime.RunFrames(2);
    EXPECT_EQ(closed, 0);
    auto controls = ui::WidgetQuery::VisibleControls();
    ASSERT_FALSE(controls.empty());
    // The close button is expected as the last visible control in the list.
    EXPECT_EQ(controls.back().caption, admob::AdOverlay::kCloseCaption);
    TapClose();
    EXPECT_EQ(closed, 1);
}

TEST_F(SimulatedAdsTest, NoFillIsReportedAsALoadFailure) {
    // Replaces the fixture's settings as a whole. With a latency of 0 the failure arrives within
    // the two frames run below.
    admob::AdSimulatorSettings s;
    s.fillRate = 0;
    s.latencySeconds = 0;
    AdSimulator::Configure(s);
    auto interstitial = std::make_shared<admob::InterstitialAd>("unit");
    std::vector<std::string> errors;
    interstitial->OnAdFailedToLoad.Add([&](const std::string& e) { errors.push_back(e); });
    interstitial->LoadAd({});
    runtime.RunFrames(2);
    EXPECT_EQ(errors, std::vector<std::string>{AdSimulator::kNoFillMessage});
    EXPECT_FALSE(interstitial->IsLoaded());
    // Showing an ad that failed to load must be harmless: no overlay is created.
    interstitial->Show();
    runtime.RunFrames(1);
    EXPECT_FALSE(engine::FindObjectOfType<admob::AdOverlay>()) << "nothing to show";
}

TEST_F(SimulatedAdsTest, ABannerShowsWhereItWasPutUntilDestroyed) {
    auto banner = std::make_shared<admob::BannerView>("unit", admob::AdSize::MediumRectangle(),
                                                      admob::AdPosition::Top);
    int loaded = 0;
    int taps = 0;
    banner->OnAdLoaded.Add([&] { ++loaded; });
    banner->OnAdOpening.Add([&] { ++taps; });
    banner->LoadAd({});
    runtime.RunSeconds(1);
    ASSERT_EQ(loaded, 1);
    auto* shown = engine::FindObjectOfType<admob::SimulatedBanner>();
    ASSERT_TRUE(shown);
    // Only the position given to the constructor says where the banner goes; nothing is set after
    // loading.
    EXPECT_TRUE(shown->top());
    auto control = ui::WidgetQuery::FindControlByCaption(shown->caption());
    ASSERT_TRUE(control);
    // A medium rectangle is 300 by 250 units, and on this screen it is drawn at twice that size.
    // With y at 0 it touches the top edge.
    EXPECT_FLOAT_EQ(control->rect.width, 600);
    EXPECT_FLOAT_EQ(control->rect.height, 500);
    EXPECT_FLOAT_EQ(control->rect.y, 0);
    ui::WidgetQuery::Click(*control);
    runtime.RunFrames(2);
    // A tap on the banner is reported through OnAdOpening.
    EXPECT_EQ(taps, 1);
    banner->Destroy();
    // A load after Destroy must have no effect: no banner comes back, and the loaded count stays
    // at 1 though more than the latency has passed.
    banner->LoadAd({});
    runtime.RunSeconds(1);
    EXPECT_FALSE(engine::FindObjectOfType<admob::SimulatedBanner>());
    EXPECT_EQ(loaded, 1);
}

}  // namespace
