/*
 * Stands in for the ad SDK by turning bridge calls into simulated ads and text reports sent
 * through VelmiraPlayer. All methods work on one shared State, and the bridge calls log themselves
 * there before any check, so refused calls are listed too. Initialize must come first, or the show
 * calls only report a failure. Video and interstitial requests share ShowFullScreen, which lets
 * one ad up at a time, while the banner has its own path and may be up beside it.
 */
#include "platform/lmadsdk/LMADSDKSimulator.h"

#include "platform/admob/AdSimulator.h"
#include "platform/admob/SimulatedBanner.h"
#include "platform/android/VelmiraPlayer.h"
#include "platform/engine/Debug.h"

namespace lmadsdk {
namespace {

constexpr int kGravityTop = 48;
constexpr int kGravityBottom = 87;
constexpr float kBannerHeight = 100;
constexpr const char* kBannerCaption = "LMADSDK 横幅广告（模拟）";
constexpr const char* kVideoTitle = "LMADSDK 激励视频（模拟）";
constexpr const char* kInterstitialTitle = "LMADSDK 插页广告（模拟）";

struct State {
    bool initialized = false;
    // Set once a load succeeds and cleared by the close closure, so it spans the whole time an ad
    // is up.
    bool fullScreen = false;
    int gravity = kGravityBottom;
    engine::Ref<admob::SimulatedBanner> banner;
    std::vector<std::string> calls;
};

State& Sdk() {
    static State state;
    return state;
}

void Report(const std::string& method, const std::string& argument) {
    android::VelmiraPlayer::SendMessage(LMADSDKSimulator::kReportObject, method, argument);
}

}  // namespace

void LMADSDKSimulator::Initialize() {
    Sdk().calls.emplace_back("initialize");
    if (!Sdk().initialized) engine::Debug::Log("[LMADSDK simulator] initialised");
    Sdk().initialized = true;
}

void LMADSDKSimulator::ShowInterstitialAd() {
    Sdk().calls.emplace_back("showInterstitialAd");
    ShowFullScreen("interstitial");
}

void LMADSDKSimulator::ShowVideoAd() {
    Sdk().calls.emplace_back("showVideoAd");
    ShowFullScreen("video");
}

// Refusals are tested in order: not initialised, busy, then a failed load, so DecideLoad is not
// asked about a request that could not be shown anyway.
void LMADSDKSimulator::ShowFullScreen(const char* kind) {
    auto& sdk = Sdk();
    const bool video = std::string(kind) == "video";
    if (!sdk.initialized) {
        Report("onShowFailedCallback", kNotInitializedMessage);
        return;
    }
    if (sdk.fullScreen) {
        Report("onShowFailedCallback", kBusyMessage);
        return;
    }
    if (auto error = admob::AdSimulator::DecideLoad(video ? admob::AdKind::Video
                                                          : admob::AdKind::Interstitial)) {
        Report("onShowFailedCallback", *error);
        return;
    }
    // Set before any message goes out, so a handler that asks for another ad gets the busy report
    // instead of a second ad.
    sdk.fullScreen = true;
    android::VelmiraPlayer::SendMessage(kPauseObject, "SEND_GAME_PAUSE", "");
    Report("onShowSuccessCallback", kind);
    const auto& settings = admob::AdSimulator::Settings();
    std::string what = kind;
    admob::AdSimulator::ShowFullScreen(
        video ? kVideoTitle : kInterstitialTitle,
        video ? settings.videoSeconds : settings.interstitialSeconds,
        [what] { Report("onADCompleteCallback", what); },
        [what] {
            // Cleared before the messages, so a handler of the close report can ask for the next
            // ad.
            Sdk().fullScreen = false;
            android::VelmiraPlayer::SendMessage(kPauseObject, "SEND_GAME_LIVE", "");
            Report("onADCloseCallback", what);
        });
}

void LMADSDKSimulator::SetBannerLayoutGravity(int gravity) {
    auto& sdk = Sdk();
    sdk.calls.push_back("setBannerLayoutGravity " + std::to_string(gravity));
    // Only 48 means top; 17, say, is logged as 17 but stored as 87, the bottom.
    sdk.gravity = gravity == kGravityTop ? kGravityTop : kGravityBottom;
    if (auto* banner = sdk.banner.Get())
        banner->Place(sdk.gravity == kGravityTop, 0, kBannerHeight);
}

void LMADSDKSimulator::ShowBannerAd() {
    auto& sdk = Sdk();
    sdk.calls.emplace_back("showBannerAd");
    if (!sdk.initialized) {
        Report("onBannerErrorCallback", kNotInitializedMessage);
        return;
    }
    // A banner already up is left alone: no new load is decided and no report is sent.
    if (sdk.banner) return;
    if (auto error = admob::AdSimulator::DecideLoad(admob::AdKind::Banner)) {
        Report("onBannerErrorCallback", *error);
        return;
    }
    sdk.banner = admob::SimulatedBanner::Open(kBannerCaption, sdk.gravity == kGravityTop, 0,
                                              kBannerHeight, nullptr);
    Report("onBannerLoadedCallback", "banner");
    Report("onBannerShowCallback", "banner");
}

void LMADSDKSimulator::HideBannerAd() {
    auto& sdk = Sdk();
    sdk.calls.emplace_back("hideBannerAd");
    // Without a banner the call is logged but no close report goes out.
    if (auto* banner = sdk.banner.Get()) {
        banner->Remove();
        Report("onBannerCloseCallback", "banner");
    }
    sdk.banner.Reset();
}

bool LMADSDKSimulator::initialized() { return Sdk().initialized; }
int LMADSDKSimulator::bannerGravity() { return Sdk().gravity; }
bool LMADSDKSimulator::bannerShowing() { return static_cast<bool>(Sdk().banner); }
bool LMADSDKSimulator::fullScreenShowing() { return Sdk().fullScreen; }
const std::vector<std::string>& LMADSDKSimulator::calls() { return Sdk().calls; }

void LMADSDKSimulator::Reset() { Sdk() = State{}; }

}  // namespace lmadsdk
