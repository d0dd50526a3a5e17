/*
 * Drives the LMADSDK component from both sides: tests call its show methods with a success and a
 * failure action, then play or await the SDK's reports, which arrive as engine messages addressed
 * to LMADSDK::kObjectName. Some tests install a silent Java bridge so that the reports are their
 * own, others let the simulated SDK answer. An action that runs adds its word to `ran`, and the
 * assertions read that list. A report takes effect only once a frame has run, so a step has to
 * come between sending it and checking.
 */
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "ads/LMADSDK.h"
#include "ads/LumoraAdMgr.h"
#include "ads/LumoraLMADSDKAndroid.h"
#include "framework/LumoraSystem.h"
#include "platform/admob/AdOverlay.h"
#include "platform/android/FakeJavaBridge.h"
#include "platform/android/VelmiraPlayer.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/ui/WidgetQuery.h"

using namespace com::quennel::lumora;

namespace {

class LMADSDKTest : public adstest::AdsTest {
protected:
    // A report as the SDK sends it; delivered at the start of the next frame.
    void Report(const std::string& method, const std::string& argument = "video") {
        android::VelmiraPlayer::SendMessage(LMADSDK::kObjectName, method, argument);
        runtime->Step();
    }
    // An SDK that takes every call and reports nothing by itself, so the test plays the reports.
    std::shared_ptr<android::FakeJavaBridge> QuietSdk() {
        auto fake = std::make_shared<android::FakeJavaBridge>();
        fake->AddClass(LMADSDK::MGR_CLASS_NAME);
        auto shared = fake->MakeObject(LMADSDK::MGR_CLASS_NAME);
        // Kept so that a test can compare the target of a recorded call with the very object that
        // GetInstance hands out.
        sharedObject_ = shared;
        fake->OnStatic(LMADSDK::MGR_CLASS_NAME, "GetInstance",
                       [shared](const android::JavaArgs&) { return shared; });
        // These methods accept their arguments and return an empty value without sending a report,
        // so `ran` stays empty until the test calls Report.
        for (const char* method : {"initialize", "showInterstitialAd", "showVideoAd",
                                   "setBannerLayoutGravity", "showBannerAd", "hideBannerAd"}) {
            fake->OnCall(
                LMADSDK::MGR_CLASS_NAME, method,
                [](android::JavaPeer&, const android::JavaArgs&) { return android::JavaValue(); });
        }
        // Held by the fixture, since a scoped bridge that was local to this function would be gone
        // before the test made its first call.
        quiet_ = std::make_unique<android::ScopedJavaBridge>(fake);
        return fake;
    }
    std::vector<std::string> ran;
    std::unique_ptr<android::ScopedJavaBridge> quiet_;
    android::JavaObjectPtr sharedObject_;
    // The word is copied into the action but the fixture is captured by pointer, so the action
    // must not outlive the test.
    LMADSDK::Action Note(std::string what) {
        return [this, what] { ran.push_back(what); };
    }
};

TEST_F(LMADSDKTest, ACloseReportRunsTheRememberedSuccessEveryTime) {
    auto fake = QuietSdk();
    auto& sdk = LMADSDK::Instance();
    sdk.Initialize();
    sdk.ShowVideoAd(Note("video ok"), Note("video failed"));
    auto calls = fake->RecordsOf("showVideoAd");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target, sharedObject_) << "called on the shared object";
    // Initialize accounts for one lookup and ShowVideoAd for the other.
    EXPECT_EQ(fake->RecordsOf("GetInstance").size(), 2u) << "asked for anew at each call";
    Report("onShowSuccessCallback");
    Report("onADCompleteCallback");
    EXPECT_TRUE(ran.empty());
    Report("onADCloseCallback");
    EXPECT_EQ(ran, std::vector<std::string>{"video ok"});
    Report("onADCloseCallback");
    EXPECT_EQ(ran, (std::vector<std::string>{"video ok", "video ok"}))
        << "the actions are not forgotten";
}

TEST_F(LMADSDKTest, AFailureReportRunsTheLatestRequestsFailure) {
    QuietSdk();
    auto& sdk = LMADSDK::Instance();
    sdk.Initialize();
    sdk.ShowVideoAd(Note("video ok"), Note("video failed"));
    // Replaces both actions of the video request, which is still open. A failure report does not
    // say which request it belongs to, so only "inst failed" runs.
    sdk.ShowInterstitialAd(Note("inst ok"), Note("inst failed"));
    Report("onShowFailedCallback", "no fill");
    EXPECT_EQ(ran, std::vector<std::string>{"inst failed"});
}

TEST_F(LMADSDKTest, AReportWithNothingRememberedIsLogged) {
    // The component has to exist to receive the message, but with no show requested there is no
    // action to run.
    LMADSDK::Instance();
    engine::LogCapture log;
    Report("onShowFailedCallback", "x");
    EXPECT_EQ(log.Texts(engine::LogLevel::Info),
              (std::vector<std::string>{"onShowFailedCallback",
                                        "onShowFailedCallback - failAction is null"}));
}

TEST_F(LMADSDKTest, ASecondComponentRemovesItself) {
    auto& first = LMADSDK::Instance();
    EXPECT_TRUE(LMADSDK::Initialized());
    // Held by a Ref from the start: the component is freed with its object during the frame.
    engine::Ref<LMADSDK> later = engine::GameObject::Create("LaterScene")->AddComponent<LMADSDK>();
    runtime->Step();
    EXPECT_FALSE(later);
    EXPECT_EQ(&LMADSDK::Instance(), &first);
}

TEST_F(LMADSDKTest, TheAdapterPassesOnlyTopOrBottom) {
    LumoraLMADSDKAndroid* adapter =
        engine::GameObject::Create("LumoraAdMgr")->AddComponent<LumoraLMADSDKAndroid>();
    adapter->Init();
    adapter->Init();
    // Only 48 and 87 go through unchanged; 0 and 80 both become 87. The list starts with a single
    // "initialize" although Init ran twice, and the width and height do not show up in the
    // recorded calls.
    for (int gravity : {48, 87, 0, 80})
        adapter->SetBannerLayout(static_cast<LumoraAdBannerGravity>(gravity), 320, 50);
    const std::vector<std::string> expected = {
        "initialize", "setBannerLayoutGravity 48", "setBannerLayoutGravity 87",
        "setBannerLayoutGravity 87", "setBannerLayoutGravity 87"};
    EXPECT_EQ(lmadsdk::LMADSDKSimulator::calls(), expected);
    EXPECT_TRUE(adapter->IsVideoAdAvaliable());
}

TEST_F(LMADSDKTest, AnSdkThatCannotBeReachedFailsTheShowAtOnce) {
    auto fake = std::make_shared<android::FakeJavaBridge>();
    // Makes the manager class unreachable, so the failure action has to run inside ShowVideoAd: no
    // frame is stepped before the check.
    fake->Fail(LMADSDK::MGR_CLASS_NAME);
    android::ScopedJavaBridge installed(fake);
    engine::LogCapture log;
    LMADSDK::Instance().ShowVideoAd(Note("video ok"), Note("video failed"));
    EXPECT_EQ(ran, std::vector<std::string>{"video failed"});
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
}

TEST_F(LMADSDKTest, TheStandInPausesTheGameWhileItsVideoIsUp) {
    UseNetwork("LMADSDK");
    auto& mgr = LumoraAdMgr::Instance();
    mgr.Init();
    // A value other than 1 lets the last check tell restoring the earlier speed from resetting to
    // normal speed.
    engine::Time::timeScale(0.5f);
    mgr.GetRewardPlugin()->ShowRewardAd(Note("video ok"), Note("video failed"));
    runtime->RunFrames(2);
    EXPECT_TRUE(LumoraSystem::IsGamePause());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ASSERT_TRUE(ui::WidgetQuery::FindText("LMADSDK 激励视频（模拟）"));
    ASSERT_TRUE(ui::WidgetQuery::ClickControl(admob::AdOverlay::kCloseCaption));
    runtime->RunFrames(3);
    EXPECT_EQ(ran, std::vector<std::string>{"video ok"});
    EXPECT_FALSE(LumoraSystem::IsGamePause());
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    // The time scale is set through a static call, so the test puts the normal speed back itself.
    engine::Time::timeScale(1.0f);
}

TEST_F(LMADSDKTest, TheStandInReportsNoFillAsAFailedShow) {
    Simulate(0);
    UseNetwork("LMADSDK");
    auto& mgr = LumoraAdMgr::Instance();
    mgr.Init();
    mgr.GetInstPlugin()->ShowInterstitial(Note("inst ok"), Note("inst failed"));
    EXPECT_TRUE(ran.empty()) << "the report comes as a message";
    runtime->RunFrames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"inst failed"});
    EXPECT_FALSE(LumoraSystem::IsGamePause());
}

}  // namespace
