/*
 * Runs the AdMob adapter against a simulated ads library in which chosen loads can be made to fail
 * by their number and time passes only as the runtime is stepped. The usual path is to write the
 * identifiers, initialise the adapter, request an ad, let the latency pass, show the ad and close
 * its overlay. Results are read from the success and failure counters, the simulator's load counts
 * and a banner listener. Simulator settings are in place before the adapter is made, so they hold
 * from its first load on.
 */
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "ads/ILumoraAdBannerListener.h"
#include "ads/LumoraAdmobAd.h"
#include "platform/admob/AdOverlay.h"
#include "platform/admob/BannerView.h"
#include "platform/admob/InterstitialAd.h"
#include "platform/admob/MobileAds.h"
#include "platform/admob/RewardBasedVideoAd.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Find.h"
#include "platform/ui/WidgetQuery.h"

using namespace com::quennel::lumora;
using admob::AdKind;
using admob::AdSimulator;

namespace {

// Stores each banner event as its name followed by the string it came with, in order of arrival,
// so one comparison checks order and content together.
class RecordingListener : public ILumoraAdBannerListener {
public:
    std::vector<std::string> calls;
    void OnBannerLoaded(const std::string& r) override { calls.push_back("loaded " + r); }
    void OnBannerFailed(const std::string& r) override { calls.push_back("failed " + r); }
    void OnBannerClosed(const std::string& r) override { calls.push_back("closed " + r); }
    void OnBannerClicked(const std::string& r) override { calls.push_back("clicked " + r); }
};

class LumoraAdmobAdTest : public adstest::AdsTest {
protected:
    // Configuration and identifiers are written before Init, which decides from the application id
    // whether the adapter is switched on. The component belongs to its game object, so the
    // returned reference is good only while that object lives.
    LumoraAdmobAd& Adapter(const std::string& ids = kAdmobIds) {
        UseNetwork("GOOGLE_ADMOB");
        WriteIds(ids);
        auto* adapter = engine::GameObject::Create("LumoraAdMgr")->AddComponent<LumoraAdmobAd>();
        adapter->Init();
        return *adapter;
    }
    // A failed ASSERT leaves only this helper, so the calling test carries on after a missing
    // close button. The two frames give the close event time to reach the adapter.
    void Close() {
        ASSERT_TRUE(ui::WidgetQuery::ClickControl(admob::AdOverlay::kCloseCaption));
        runtime->RunFrames(2);
    }
    int successes = 0;
    int failures = 0;
    ILumoraAdTemplate::Action Success() {
        return [this] { ++successes; };
    }
    ILumoraAdTemplate::Action Failure() {
        return [this] { ++failures; };
    }
};

TEST_F(LumoraAdmobAdTest, AnApplicationIdOfZeroSwitchesEveryKindOff) {
    // The other identifiers are all present, so only the application id of "0" can be what stops
    // the loads.
    auto& ad = Adapter(
        R"({"admob.appid":"0","admob.banner":"unit/b","admob.inst":"unit/i","admob.video":"unit/v"})");
    EXPECT_FALSE(ad.initialized());
    EXPECT_FALSE(admob::MobileAds::IsInitialized());
    ad.RequestBanner();
    ad.RequestInterstitial();
    ad.RequestReward();
    ad.ShowBanner();
    runtime->RunSeconds(1);
    EXPECT_EQ(AdSimulator::LoadCount(AdKind::Banner) +
                  AdSimulator::LoadCount(AdKind::Interstitial) +
                  AdSimulator::LoadCount(AdKind::Video),
              0);
    EXPECT_FALSE(ad.IsVideoAdAvaliable());
    ad.ShowRewardAd(Success(), Failure());
    ad.ShowInterstitial(Success(), Failure());
    EXPECT_EQ(failures, 2) << "both at once";
    EXPECT_EQ(successes, 0);
}

TEST_F(LumoraAdmobAdTest, WithoutAVideoIdTheOtherKindsStillWork) {
    // With no "admob.video" entry, RequestReward starts no load, while banner and interstitial go
    // their normal way.
    auto& ad = Adapter(R"({"admob.appid":"app~1","admob.banner":"unit/b","admob.inst":"unit/i"})");
    EXPECT_TRUE(ad.initialized());
    EXPECT_EQ(admob::MobileAds::AppId(), "app~1");
    ad.RequestReward();
    ad.RequestInterstitial();
    ad.ShowBanner();
    runtime->RunSeconds(1);
    EXPECT_FALSE(ad.IsVideoAdAvaliable());
    EXPECT_EQ(AdSimulator::LoadCount(AdKind::Video), 0);
    ASSERT_TRUE(ad.banner());
    EXPECT_TRUE(ad.banner()->isShowing());
    ad.ShowInterstitial(Success(), Failure());
    runtime->RunFrames(1);
    Close();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
}

TEST_F(LumoraAdmobAdTest, AnInterstitialSucceedsOnlyOnceItWasOpenedAndClosed) {
    auto& ad = Adapter();
    ad.ShowInterstitial(Success(), Failure());
    EXPECT_EQ(failures, 1) << "nothing requested yet";
    ad.RequestInterstitial();
    ad.ShowInterstitial(Success(), Failure());
    EXPECT_EQ(failures, 2) << "not loaded yet";
    runtime->RunSeconds(1);
    // Held by the test so that the used ad can still be examined after the adapter has replaced
    // it.
    auto shown = ad.interstitial();
    ad.ShowInterstitial(Success(), Failure());
    runtime->RunFrames(1);
    EXPECT_EQ(successes, 0) << "not before the page closes";
    Close();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 2);
    EXPECT_TRUE(shown->destroyed());
    EXPECT_NE(ad.interstitial(), shown) << "a fresh one is loading";
    // The replacement already exists, but its load is not counted until time has passed: 1 here, 2
    // a second later.
    EXPECT_EQ(AdSimulator::LoadCount(AdKind::Interstitial), 1);
    runtime->RunSeconds(1);
    EXPECT_EQ(AdSimulator::LoadCount(AdKind::Interstitial), 2);
}

TEST_F(LumoraAdmobAdTest, FiveInterstitialFailuresUseUpTheRetriesOfVideosToo) {
    admob::AdSimulatorSettings s;
    s.latencySeconds = 0.5;
    // Seven failures are scripted for six expected loads, so no lucky success can end the chain
    // early.
    s.failLoads[AdKind::Interstitial] = {1, 2, 3, 4, 5, 6, 7};
    s.failLoads[AdKind::Video] = {1};
    AdSimulator::Configure(s);
    auto& ad = Adapter();
    ad.RequestInterstitial();
    // The first load fails after 0.5 seconds and each of five reloads adds the delay plus 0.5. The
    // sixth failure thus falls at five such rounds plus 0.5, and the wait ends half a second
    // later.
    runtime->RunSeconds(5 * (LumoraAdmobAd::kReloadDelaySeconds + 0.5) + 1);
    EXPECT_EQ(AdSimulator::LoadCount(AdKind::Interstitial), 6) << "the first load and five reloads";
    EXPECT_EQ(ad.retryTimes(), 0);
    // Long enough for a seventh load to show itself if one were still scheduled.
    runtime->RunSeconds(30);
    EXPECT_EQ(AdSimulator::LoadCount(AdKind::Interstitial), 6);
    // A first load needs no retry budget, so this one takes place; its scripted failure then finds
    // the shared counter at 0 and stays final.
    ad.RequestReward();
    runtime->RunSeconds(30);
    EXPECT_EQ(AdSimulator::LoadCount(AdKind::Video), 1) << "no budget left to retry";
    EXPECT_FALSE(ad.IsVideoAdAvaliable());
}

TEST_F(LumoraAdmobAdTest, AFailedVideoLoadIsRetriedAfterTenSeconds) {
    admob::AdSimulatorSettings s;
    s.latencySeconds = 0.5;
    s.failLoads[AdKind::Video] = {1};
    AdSimulator::Configure(s);
    auto& ad = Adapter();
    engine::LogCapture log;
    ad.RequestReward();
    runtime->RunSeconds(1);
    // The handler's name and the library's message are joined with no separator between them.
    EXPECT_TRUE(log.Contains(
        "[Admob]HandleRewardBasedVideoFailedToLoadScripted load failure (video load 1)"));
    // Brings the clock to exactly one reload delay after the request. The load failed at 0.5
    // seconds, so the retry is due half a second from now and the count is still 1.
    runtime->RunSeconds(LumoraAdmobAd::kReloadDelaySeconds - 1);
    EXPECT_EQ(AdSimulator::LoadCount(AdKind::Video), 1);
    // Covers the 0.5 seconds left of the delay and the 0.5 seconds of latency, with half a second
    // to spare.
    runtime->RunSeconds(1.5);
    // The retry cost one unit, and its success does not fill the budget up again.
    EXPECT_EQ(ad.retryTimes(), LumoraAdmobAd::kRetryBudget - 1);
    EXPECT_TRUE(ad.IsVideoAdAvaliable());
}

TEST_F(LumoraAdmobAdTest, ClosingAVideoEarlyStillRewardsOnceAndLoadsTheNext) {
    auto& ad = Adapter();
    ad.RequestReward();
    runtime->RunSeconds(1);
    ASSERT_TRUE(ad.IsVideoAdAvaliable());
    ad.ShowRewardAd(Success(), Failure());
    runtime->RunFrames(1);
    auto* overlay = engine::FindObjectOfType<admob::AdOverlay>();
    ASSERT_TRUE(overlay);
    // Proves that the close below comes before the video has ended. The adapter rewards on
    // closing, not on completion, so success is still expected.
    EXPECT_FALSE(overlay->completed());
    Close();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(AdSimulator::LoadCount(AdKind::Video), 1);
    runtime->RunSeconds(1);
    EXPECT_EQ(AdSimulator::LoadCount(AdKind::Video), 2);
    EXPECT_TRUE(ad.IsVideoAdAvaliable());
    EXPECT_EQ(successes, 1) << "a later load rewards nobody";
}

TEST_F(LumoraAdmobAdTest, ManyVideosInARowKeepOneSetOfHandlers) {
    auto& ad = Adapter();
    ad.RequestReward();
    for (int i = 1; i <= 4; ++i) {
        runtime->RunSeconds(1);
        ASSERT_TRUE(ad.IsVideoAdAvaliable()) << i;
        ad.ShowRewardAd(Success(), Failure());
        runtime->RunFrames(1);
        Close();
        EXPECT_EQ(successes, i);
    }
    // The library has one shared video object, so handlers added anew for each request would pile
    // up on it.
    auto video = admob::RewardBasedVideoAd::Instance();
    EXPECT_EQ(video->OnAdClosed.count(), 1);
    EXPECT_EQ(video->OnAdLoaded.count(), 1);
    EXPECT_EQ(video->OnAdFailedToLoad.count(), 1);
    runtime->RunSeconds(1);
    // One load from RequestReward and one after each of the four closes make 5.
    EXPECT_EQ(AdSimulator::LoadCount(AdKind::Video), 5) << "one load per close";
    EXPECT_EQ(failures, 0);
}

TEST_F(LumoraAdmobAdTest, AVideoThatIsNotLoadedFailsAtOnce) {
    Simulate(0);
    auto& ad = Adapter();
    ad.ShowRewardAd(Success(), Failure());
    EXPECT_EQ(failures, 1) << "the shared object has not been taken yet";
    ad.RequestReward();
    runtime->RunSeconds(1);
    engine::LogCapture log;
    ad.ShowRewardAd(Success(), Failure());
    EXPECT_EQ(failures, 2);
    // The log spells the boolean as "False", and this check depends on that spelling.
    EXPECT_TRUE(log.Contains("LumoraAdmobAds: show video ad False"));
    EXPECT_EQ(successes, 0);
}

TEST_F(LumoraAdmobAdTest, TheBannerLayoutFollowsItsTable) {
    using G = LumoraAdBannerGravity;
    struct Case {
        G gravity;
        int width, height;
        admob::AdSize size;
        admob::AdPosition position;
    };
    const auto smart = admob::AdSize::SmartBanner();
    const auto standard = admob::AdSize::Banner();
    const auto rectangle = admob::AdSize::MediumRectangle();
    // At width 320, heights 50, 90 and 100 give the smart banner and 250 the medium rectangle.
    // Height 60, or width 300 with height 50, falls back to the standard banner. A gravity of 0 is
    // placed at the bottom.
    const Case cases[] = {
        {G::BOTTOM, 320, 50, smart, admob::AdPosition::Bottom},
        {G::BOTTOM, 320, 90, smart, admob::AdPosition::Bottom},
        {G::TOP, 320, 100, smart, admob::AdPosition::Top},
        {G::BOTTOM, 320, 250, rectangle, admob::AdPosition::Bottom},
        {G::TOP, 300, 50, standard, admob::AdPosition::Top},
        {G::BOTTOM, 320, 60, standard, admob::AdPosition::Bottom},
        {static_cast<G>(0), 320, 250, rectangle, admob::AdPosition::Bottom},
    };
    UseNetwork("GOOGLE_ADMOB");
    WriteIds(kAdmobIds);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.gravity)) + " " + std::to_string(c.width) +
                     "x" + std::to_string(c.height));
        // A fresh adapter for each case keeps the layout of the previous one from carrying over.
        auto* ad = engine::GameObject::Create("LumoraAdMgr")->AddComponent<LumoraAdmobAd>();
        ad->Init();
        ad->SetBannerLayout(c.gravity, c.width, c.height);
        EXPECT_EQ(ad->bannerSize(), c.size);
        EXPECT_EQ(ad->bannerPosition(), c.position);
        // The layout is set before the request, and the banner exists as soon as the request
        // returns, so no frame is needed before looking at it.
        ad->RequestBanner();
        ASSERT_TRUE(ad->banner());
        EXPECT_EQ(ad->banner()->size(), c.size);
        EXPECT_EQ(ad->banner()->position(), c.position);
    }
}

TEST_F(LumoraAdmobAdTest, BannerEventsReachTheListener) {
    admob::AdSimulatorSettings s;
    s.latencySeconds = 0.1;
    // Only the second banner load fails, so one adapter goes through both the good and the bad
    // path.
    s.failLoads[AdKind::Banner] = {2};
    AdSimulator::Configure(s);
    auto& ad = Adapter();
    RecordingListener listener;
    ad.SetBannerListener(&listener);
    ad.ShowBanner();
    runtime->RunSeconds(0.5);
    auto control = ui::WidgetQuery::FindControlByCaption("AdMob 横幅广告（模拟）");
    ASSERT_TRUE(control);
    ui::WidgetQuery::Click(*control);
    runtime->RunFrames(2);
    ad.ShowBanner();  // a fresh banner each time; this one fails
    runtime->RunSeconds(0.5);
    // Loaded, clicked and closed events carry the network's name, whereas a failure passes on the
    // library's message.
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"loaded admob", "clicked admob", "closed admob",
                                        "failed Scripted load failure (banner load 2)"}));
    ad.HideBanner();
    // The adapter lets go of its banner at once; the control on screen is looked for only after
    // another frame.
    EXPECT_FALSE(ad.banner());
    runtime->RunFrames(1);
    EXPECT_FALSE(ui::WidgetQuery::FindControlByCaption("AdMob 横幅广告（模拟）"));
}

}  // namespace
