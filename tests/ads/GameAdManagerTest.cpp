/*
 * Drives GameAdManager against simulated ad networks and checks what the player, the analytics and
 * the SDK get to see, and in which order. A test picks its network and stored switch before Init,
 * because Init acts on them, then calls the manager and runs frames so that delayed work can
 * happen. Results are read from `sequence`, from the SDK simulator's list of calls and from
 * captured logs. The show-rate test also runs a local HTTP server to answer the feed request.
 */
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "ads/AdManager.h"
#include "ads/GameAdManager.h"
#include "ads/LumoraAdMgr.h"
#include "platform/admob/AdOverlay.h"
#include "platform/engine/Debug.h"
#include "platform/ui/WidgetQuery.h"
#include "promotion/LoopbackServer.h"

using com::quennel::lumora::XPlayerPrefs;

namespace {

// Has the same form as the entry the fixture's alert handler adds: "alert ", title, ": ", text.
const std::string kNoVideoAlert =
    std::string("alert ") + GameAdManager::kNoVideoTitle + ": " + GameAdManager::kNoVideoMessage;

class GameAdManagerTest : public adstest::AdsTest {
protected:
    // Call it before Init, so that the configuration, the identifiers and the fill rate are in
    // place when loading starts.
    void AdMob(double fillRate) {
        UseNetwork("GOOGLE_ADMOB");
        WriteIds(kAdmobIds);
        Simulate(fillRate);
    }
    // Takes an int rather than a bool so that a test can store values other than 0 and 1.
    void AdsOff(int value) {
        XPlayerPrefs::SetInt(GameAdManager::kAdRemoveKey, value);
        XPlayerPrefs::Save();
    }
    GameAdManager::Action Note(std::string what) {
        // `what` is captured by value because the action runs after Note has returned.
        return [this, what] { sequence.push_back(what); };
    }
};

TEST_F(GameAdManagerTest, WithAdsOffVideosAreGrantedAtOnceAndNothingElseShows) {
    UseNetwork("LMADSDK");
    AdsOff(1);
    auto& ads = GameAdManager::Instance();
    ads.Init();
    EXPECT_FALSE(ads.initialized());
    EXPECT_TRUE(ads.IsAdRemoved());
    engine::LogCapture log;
    ads.ShowVideo(Note("success"), Note("fail"));
    // No frame has run yet, so the success action and its report must have happened inside
    // ShowVideo.
    EXPECT_EQ(sequence, (std::vector<std::string>{"success", GameAdManager::kVideoShowSuccess}))
        << "inside the call";
    ads.ShowInterstitial();
    ads.ShowBanner();
    ads.HideBannerForSeconds(1);
    // A hide for 1 second would bring the banner back after about 2, so 3 seconds are enough to
    // catch a routine that should not have started.
    runtime->RunSeconds(3);
    EXPECT_TRUE(log.Contains(GameAdManager::kNotInit));
    EXPECT_TRUE(lmadsdk::LMADSDKSimulator::calls().empty());
    EXPECT_EQ(sequence.size(), 2u);
}

TEST_F(GameAdManagerTest, AnyStoredValueButOneMeansAdsAreOn) {
    UseNetwork("LMADSDK");
    AdsOff(2);
    auto& ads = GameAdManager::Instance();
    ads.Init();
    EXPECT_TRUE(ads.initialized());
    EXPECT_FALSE(ads.IsAdRemoved());
    EXPECT_EQ(sequence, std::vector<std::string>{GameAdManager::kRequestSuccess});
    EXPECT_EQ(lmadsdk::LMADSDKSimulator::calls(),
              (std::vector<std::string>{"initialize", "setBannerLayoutGravity 87"}));
}

TEST_F(GameAdManagerTest, SwitchingAdsOffIsStoredAtOnce) {
    auto& ads = GameAdManager::Instance();
    ads.SetAdRemove(true);
    XPlayerPrefs::Unload();  // as a later run finds it
    EXPECT_EQ(XPlayerPrefs::GetInt(GameAdManager::kAdRemoveKey), 1);
    EXPECT_TRUE(ads.IsAdRemoved());
    ads.SetAdRemove(false);
    XPlayerPrefs::Unload();
    EXPECT_EQ(XPlayerPrefs::GetInt(GameAdManager::kAdRemoveKey), 0);
}

TEST_F(GameAdManagerTest, WithNoVideoThePlayerIsToldThenTheFailureRunsThenItIsReported) {
    AdMob(0);
    auto& ads = GameAdManager::Instance();
    ads.Init();
    // Longer than the 0.5 seconds of latency that Simulate sets by default, so the load request
    // has had its answer.
    runtime->RunSeconds(1);
    EXPECT_FALSE(ads.getRewardOK());
    // Drops what Init reported, leaving the events of ShowVideo alone to compare.
    sequence.clear();
    ads.ShowVideo(Note("success"), Note("fail"));
    EXPECT_EQ(sequence,
              (std::vector<std::string>{kNoVideoAlert, "fail", GameAdManager::kVideoShowFail}));
    runtime->RunSeconds(30);
    EXPECT_EQ(sequence.size(), 3u) << "nothing later either";
}

TEST_F(GameAdManagerTest, AFilledVideoRewardsOnceWhenItsPageCloses) {
    AdMob(1);
    auto& ads = GameAdManager::Instance();
    ads.Init();
    runtime->RunSeconds(1);
    ASSERT_TRUE(ads.getRewardOK());
    sequence.clear();
    ads.ShowVideo(Note("success"), Note("fail"));
    // Lets the video play to its end and a second more, which shows that the reward waits for the
    // page to close and not for the playing time.
    runtime->RunSeconds(admob::AdSimulator::Settings().videoSeconds + 1);
    EXPECT_TRUE(sequence.empty()) << "not before the player closes it";
    ASSERT_TRUE(ui::WidgetQuery::ClickControl(admob::AdOverlay::kCloseCaption));
    runtime->RunSeconds(2);
    EXPECT_EQ(sequence, (std::vector<std::string>{"success", GameAdManager::kVideoShowSuccess}));
}

TEST_F(GameAdManagerTest, ShowVideoNeedsAFailureAction) {
    // The missing failure action alone is enough for the exception, although a success action is
    // given.
    EXPECT_THROW(GameAdManager::Instance().ShowVideo([] {}, nullptr), std::invalid_argument);
}

TEST_F(GameAdManagerTest, TheBannerHidesOneFrameLaterForTheSecondsAndOneMore) {
    UseNetwork("LMADSDK");
    auto& ads = GameAdManager::Instance();
    ads.Init();
    ads.ShowBanner();
    EXPECT_EQ(sequence.back(), GameAdManager::kBannerShowSuccess);
    // A reference, so back() follows the calls made later; a copy would stay as it is now.
    const auto& calls = lmadsdk::LMADSDKSimulator::calls();
    ads.HideBannerForSeconds(3);
    // Still the earlier call: hiding waits for the next frame.
    EXPECT_EQ(calls.back(), "showBannerAd");
    runtime->Step();
    EXPECT_EQ(calls.back(), "hideBannerAd");
    EXPECT_FALSE(lmadsdk::LMADSDKSimulator::bannerShowing());
    // 3 seconds asked for plus one make 4. At 3.9 the banner is still hidden, and 0.2 later, at
    // 4.1, it is back.
    runtime->RunSeconds(3.9);
    EXPECT_EQ(calls.back(), "hideBannerAd");
    runtime->RunSeconds(0.2);
    EXPECT_EQ(calls.back(), "showBannerAd");
    EXPECT_TRUE(lmadsdk::LMADSDKSimulator::bannerShowing());
    EXPECT_EQ(std::count(sequence.begin(), sequence.end(), GameAdManager::kBannerShowSuccess), 1)
        << "the routine shows it without an event";
}

TEST_F(GameAdManagerTest, TheSceneComponentShowsTheBannerAndAnInterstitialOnResumeWhenAllowed) {
    UseNetwork("LMADSDK");
    auto& ads = GameAdManager::Instance();
    ads.Init();
    auto* scene = engine::GameObject::Create("AdManager")->AddComponent<AdManager>();
    runtime->Step();
    EXPECT_EQ(lmadsdk::LMADSDKSimulator::calls().back(), "showBannerAd");
    // Counts over the whole test, so the expected numbers below are running totals: 0, 0, then 1.
    auto interstitials = [] {
        const auto& calls = lmadsdk::LMADSDKSimulator::calls();
        return std::count(calls.begin(), calls.end(), "showInterstitialAd");
    };
    engine::Application::ReportPause(true);
    engine::Application::ReportPause(false);
    runtime->Step();
    EXPECT_EQ(interstitials(), 0) << "CanShowInterstital starts cleared";
    scene->CanShowInterstital = true;
    engine::Application::ReportPause(true);
    runtime->Step();
    EXPECT_EQ(interstitials(), 0) << "nothing on pause";
    engine::Application::ReportPause(false);
    runtime->Step();
    EXPECT_EQ(interstitials(), 1);
}

TEST_F(GameAdManagerTest, TheServersShowRateBecomesTheInterstitialCountOnlyWhenPositive) {
    promotiontest::LoopbackServer server;
    std::string rate;
    httplib::Params query;
    // The handler reads `rate` when a request arrives, so one route can serve all the values;
    // `query` keeps the parameters of the latest request.
    server.server().Get("/ads/", [&](const httplib::Request& req, httplib::Response& res) {
        query = req.params;
        res.set_content("{\"Items\":[],\"cfg_show_rate\":\"" + rate + "\"}\n", "application/json");
    });
    server.Start();
    std::string error;
    UseNetwork("LMADSDK");
    auto& ads = GameAdManager::Instance();
    ads.Init();
    ASSERT_TRUE(NorvelAdAdc::SetServer(server.Origin(), error)) << error;
    auto fetch = [&](const std::string& value) {
        rate = value;
        ads.RequestAds();
        // WaitIdle only completes the transfer. The action that stores the count runs in the next
        // frame, hence the Step.
        NorvelAdAdc::WaitIdle();
        runtime->Step();
    };
    fetch("7");
    EXPECT_EQ(GameAdManager::InstCounter(), 7);
    // These are the parameters of kFeedInfoPath with their values filled in. Params is a multimap,
    // so their order in the address does not matter.
    EXPECT_EQ(
        query,
        (httplib::Params{
            {"p", "android"}, {"b", "com.norveldev.velmira"}, {"f", "json"}, {"c", "norvel8"}}));
    // Created after the first fetch, so that the warning logged for 7 is not among the captured
    // ones.
    engine::LogCapture log;
    // Zero, negative, not a number, empty and too large for an int: each leaves the 7 from before
    // and logs no warning.
    for (const char* kept : {"0", "-3", "abc", "", "99999999999"}) {
        fetch(kept);
        EXPECT_EQ(GameAdManager::InstCounter(), 7) << kept;
    }
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
    // Blanks around the number are accepted, and the new count is logged without them.
    fetch(" 12 ");
    EXPECT_EQ(GameAdManager::InstCounter(), 12);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{
                  "[FetchAdConfig] fetch adc info, inst count :12, bundleID:com.norveldev.velmira, "
                  "channelID:norvel8"});
    // With the server gone the next request fails, which takes the failure path through the same
    // fetch.
    server.Stop();
    fetch("5");
    EXPECT_EQ(GameAdManager::InstCounter(), 12) << "a failed fetch keeps the count";
    ASSERT_FALSE(log.Texts(engine::LogLevel::Error).empty());
    // rfind with position 0 tests for a prefix; the rest of the message depends on the network
    // error.
    EXPECT_EQ(log.Texts(engine::LogLevel::Error)
                  .back()
                  .rfind("[FetchAdConfig] ERROR Request Finished with Error! ", 0),
              0u);
}

TEST(GameAdManagerShowRate, ReadsDecimalNumbersOnly) {
    struct Case {
        const char* text;
        int value;
    };
    // A sign and surrounding white space are allowed. Text that is not wholly a decimal int gives
    // -1, as does 2147483648, one more than a 32-bit int holds. Since -1 is not positive, such
    // text cannot replace the interstitial count.
    const Case cases[] = {{"7", 7}, {"+3", 3},   {" 4\n", 4}, {"-2", -2},         {"0", 0},
                          {"", -1}, {"abc", -1}, {"3a", -1},  {"2147483648", -1}, {"1.5", -1}};
    for (const auto& c : cases) EXPECT_EQ(GameAdManager::ParseShowRate(c.text), c.value) << c.text;
}

}  // namespace

TEST_F(GameAdManagerTest, AnInterstitialIsReportedOnceWhenItHasShownAndNotWhenItFails) {
    UseNetwork("LMADSDK");
    auto& ads = GameAdManager::Instance();
    ads.Init();
    auto reports = [&] {
        return std::count(sequence.begin(), sequence.end(), GameAdManager::kInstShowSuccess);
    };
    Simulate(0);
    ads.ShowInterstitial();
    // Well past the default latency of 0.5 seconds, so the request has been refused by now and not
    // merely left waiting.
    runtime->RunSeconds(2);
    EXPECT_EQ(reports(), 0) << "no fill";

    Simulate(1);
    ads.ShowInterstitial();
    // The game is paused while the advertisement is up: game time stands, frames go on.
    const int frames = static_cast<int>(admob::AdSimulator::Settings().interstitialSeconds * 60) + 30;
    // Counts 60 frames to a second and adds half a second: an advertisement of 5 seconds would
    // give 5 * 60 + 30 = 330 frames.
    runtime->RunFrames(frames);
    EXPECT_EQ(reports(), 0) << "not while it is up";
    ASSERT_TRUE(ui::WidgetQuery::ClickControl(admob::AdOverlay::kCloseCaption));
    // A few frames are enough for the closing to reach the manager, which then reports the one
    // interstitial that was shown.
    runtime->RunFrames(3);
    EXPECT_EQ(reports(), 1);
    EXPECT_EQ(sequence.back(), GameAdManager::kInstShowSuccess);
}
