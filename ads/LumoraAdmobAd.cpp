/*
 * Turns the game's ad calls into AdMob client calls and the client's events back into the game's
 * actions. Init has to come first, because it settles which kinds of ad have identifiers, and the
 * later requests and shows obey those flags. A show stores the caller's two actions; the close
 * handler takes them out again, runs at most one and requests the next ad. A failed interstitial
 * or video load starts a coroutine that waits, spends one retry and requests again.
 */
#include "ads/LumoraAdmobAd.h"

#include "ads/ILumoraAdBannerListener.h"
#include "ads/LumoraAdMgr.h"
#include "platform/admob/BannerView.h"
#include "platform/admob/InterstitialAd.h"
#include "platform/admob/MobileAds.h"
#include "platform/admob/RewardBasedVideoAd.h"
#include "platform/engine/Debug.h"

namespace com::quennel::lumora {
namespace {

// A missing configuration and a missing entry both come back as nullopt, so callers need a single
// test.
std::optional<std::string> Lookup(const char* key) {
    ScriptableLMADConfig* config = LumoraAdMgr::GetConfig();
    if (!config) return std::nullopt;
    return config->GetAdConfigureID(key);
}

// An entry of "0" counts as no identifier, like an absent or empty one: "admob.inst" set to "0"
// clears bHasInstId, and RequestInterstitial then returns at once.
bool Missing(const std::optional<std::string>& id) { return !id || id->empty() || *id == "0"; }

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// Runs an action that the adapter has already let go of, so that the action may start the next
// show (and so replace the adapter's remembered actions) safely.
void Run(const ILumoraAdTemplate::Action& action) {
    // Callers may pass no action at all; calling an empty one would fail.
    if (action) action();
}

}  // namespace

std::optional<std::string> LumoraAdmobAd::AdmobConfig::GetAppId() { return Lookup("admob.appid"); }
std::optional<std::string> LumoraAdmobAd::AdmobConfig::GetBannerId() {
    return Lookup("admob.banner");
}
std::optional<std::string> LumoraAdmobAd::AdmobConfig::GetInstId() { return Lookup("admob.inst"); }
std::optional<std::string> LumoraAdmobAd::AdmobConfig::GetVideoId() {
    return Lookup("admob.video");
}

void LumoraAdmobAd::CheckAllID() {
    // Without an application identifier the client is not started, so every kind of ad is switched
    // off whatever its own entry says.
    if (Missing(AdmobConfig::GetAppId())) {
        bHasAppId = bHasBannerId = bHasInstId = bHasVideoId = false;
        return;
    }
    // The flags start true and are only ever cleared, so an identifier that turns up later does
    // not switch its kind back on.
    if (Missing(AdmobConfig::GetBannerId())) bHasBannerId = false;
    if (Missing(AdmobConfig::GetInstId())) bHasInstId = false;
    if (Missing(AdmobConfig::GetVideoId())) bHasVideoId = false;
}

void LumoraAdmobAd::Init() {
    CheckAllID();
    if (!bHasAppId) return;
    engine::Debug::Log("LumoraAdmobAd::Init()");
    mInitialized = true;
    // The dereference relies on CheckAllID: bHasAppId stays true only when this same lookup gave a
    // usable text.
    admob::MobileAds::Initialize(*AdmobConfig::GetAppId());
}

void LumoraAdmobAd::SetBannerListener(ILumoraAdBannerListener* adBannerListener) {
    // The listener is not owned and must be replaced by null before it dies. The banner handlers
    // read this member when an event arrives, so a listener set after the banner was created still
    // hears from it.
    lumoraAdBannerListener = adBannerListener;
}

// Only remembers the layout. RequestBanner reads it when it builds a view, so a banner that
// already exists keeps its old place and size until HideBanner drops it.
void LumoraAdmobAd::SetBannerLayout(LumoraAdBannerGravity gravity, std::int32_t width,
                                    std::int32_t height) {
    if (gravity == LumoraAdBannerGravity::TOP) {
        baseGravity = admob::AdPosition::Top;
    } else if (gravity == LumoraAdBannerGravity::BOTTOM) {
        baseGravity = admob::AdPosition::Bottom;
    }
    // The position above is taken at any width, but the size changes only for known pairs: 320 by
    // 90 gives the smart banner, 320 by 250 the medium rectangle, and 320 by 60 leaves the earlier
    // size.
    if (width != 320) return;
    if (height == 50 || height == 90 || height == 100) {
        baseAdSize = admob::AdSize::SmartBanner();
    } else if (height == 250) {
        baseAdSize = admob::AdSize::MediumRectangle();
    }
}

void LumoraAdmobAd::RequestBanner() {
    // There is one banner view at a time; a second request keeps the first view and its handlers.
    if (!bHasBannerId || bannerView) return;
    bannerView = std::make_shared<admob::BannerView>(AdmobConfig::GetBannerId().value_or(""),
                                                     baseAdSize, baseGravity);
    RegisterBannerHandlers();
}

void LumoraAdmobAd::RegisterBannerHandlers() {
    // The handlers outlive this call, so they hold a Ref and test it at each event instead of
    // trusting a bare this.
    engine::Ref<LumoraAdmobAd> self(this);
    bannerView->OnAdLoaded.Add([self] {
        engine::Debug::Log("[Admob]HandleOnBannerAdLoaded event received");
        if (auto* me = self.Get(); me && me->lumoraAdBannerListener)
            me->lumoraAdBannerListener->OnBannerLoaded("admob");
    });
    bannerView->OnAdFailedToLoad.Add([self](const std::string& message) {
        engine::Debug::Log("[Admob]HandleOnBannerAdFailedToLoad event received");
        if (auto* me = self.Get(); me && me->lumoraAdBannerListener)
            me->lumoraAdBannerListener->OnBannerFailed(message);
    });
    // The listener has no event for opening, so an opened banner is reported to it as a click.
    bannerView->OnAdOpening.Add([self] {
        engine::Debug::Log("[Admob]HandleOnBannerAdOpened event received");
        if (auto* me = self.Get(); me && me->lumoraAdBannerListener)
            me->lumoraAdBannerListener->OnBannerClicked("admob");
    });
    bannerView->OnAdClosed.Add([self] {
        if (auto* me = self.Get(); me && me->lumoraAdBannerListener)
            me->lumoraAdBannerListener->OnBannerClosed("admob");
    });
}

void LumoraAdmobAd::ShowBanner() {
    if (!bHasBannerId) return;
    // RequestBanner only builds the view; the load happens below, once for each call of
    // ShowBanner. The flag tested above guarantees that a view exists afterwards.
    if (!bannerView) RequestBanner();
    bannerView->LoadAd(admob::AdRequest{});
}

void LumoraAdmobAd::HideBanner() {
    if (!bHasBannerId) return;
    if (bannerView) bannerView->Destroy();
    bannerView.reset();
}

void LumoraAdmobAd::RequestInterstitial() {
    if (!bHasInstId) return;
    interstitialAd = std::make_shared<admob::InterstitialAd>(AdmobConfig::GetInstId().value_or(""));
    // Each request makes a new ad object, so the handlers are added anew, and before LoadAd so
    // that no event of the load is missed.
    RegisterInterstitialHandlers();
    interstirialRequest = admob::AdRequest{};
    interstitialAd->LoadAd(*interstirialRequest);
}

void LumoraAdmobAd::RegisterInterstitialHandlers() {
    engine::Ref<LumoraAdmobAd> self(this);
    interstitialAd->OnAdLoaded.Add(
        [] { engine::Debug::Log("[Admob]HandleOnInstAdLoaded event received"); });
    interstitialAd->OnAdOpening.Add([self] {
        engine::Debug::Log("[Admob]HandleOnInstAdOpened event received");
        if (auto* me = self.Get()) me->isInstOpened = true;
    });
    interstitialAd->OnAdClosed.Add([self] {
        engine::Debug::Log("[Admob]HandleOnInstAdClosed event received");
        auto* me = self.Get();
        if (!me) return;
        // The closed ad is destroyed while the member still points at it, since
        // RequestInterstitial puts the next ad in its place.
        if (me->interstitialAd) me->interstitialAd->Destroy();
        me->RequestInterstitial();
        if (me->isInstOpened) {
            Action complete = std::move(me->onInstComplete);
            Action fail = std::move(me->onInstFail);
            // A moved-from action has no dependable state, so both are emptied explicitly, and
            // before Run, because the action may store new ones through ShowInterstitial.
            me->onInstComplete = nullptr;
            me->onInstFail = nullptr;
            me->isInstOpened = false;
            // The fail action stands in only when the caller gave no success action.
            Run(complete ? complete : fail);
        }
        me->isInstOpened = false;
    });
    interstitialAd->OnAdFailedToLoad.Add([self](const std::string& message) {
        engine::Debug::Log("[Admob]HandleOnInstAdFailedToLoad event received" + message);
        auto* me = self.Get();
        // A successful load does not refill the budget: after three interstitial and two video
        // reloads the five are spent, and the next failure of either kind is only logged.
        if (me && me->inst_retry_times > 0) me->StartCoroutine(me->ReloadInterstitial());
    });
}

void LumoraAdmobAd::RequestReward() {
    if (!bHasVideoId) return;
    if (!rewardBasedVideoAd) rewardBasedVideoAd = admob::RewardBasedVideoAd::Instance();
    // The video object is one shared instance that is requested again after every close. Adding
    // the handlers each time would make a single close run them repeatedly.
    if (!videoHandlersRegistered) {
        videoHandlersRegistered = true;
        RegisterVideoHandlers();
    }
    rewardBasedVideoAd->LoadAd(admob::AdRequest{}, AdmobConfig::GetVideoId().value_or(""));
}

void LumoraAdmobAd::RegisterVideoHandlers() {
    engine::Ref<LumoraAdmobAd> self(this);
    rewardBasedVideoAd->OnAdLoaded.Add(
        [] { engine::Debug::Log("[Admob]HandleRewardBasedVideoLoaded event received"); });
    rewardBasedVideoAd->OnAdClosed.Add([self] {
        engine::Debug::Log("[Admob]HandleRewardBasedVideoClosed event received");
        auto* me = self.Get();
        if (!me) return;
        // However the page was closed, the reward is granted once.
        Action complete = std::move(me->onVideoComplete);
        me->onVideoComplete = nullptr;
        me->onVideoFail = nullptr;
        Run(complete);
        // The next video is requested only after the player's action has run.
        me->RequestReward();
    });
    rewardBasedVideoAd->OnAdFailedToLoad.Add([self](const std::string& message) {
        engine::Debug::Log("[Admob]HandleRewardBasedVideoFailedToLoad" + message);
        auto* me = self.Get();
        if (me && me->inst_retry_times > 0) me->StartCoroutine(me->ReloadReward());
    });
}

bool LumoraAdmobAd::IsVideoAdAvaliable() {
    // False until the first RequestReward has fetched the video object, and again while no video
    // is loaded.
    return bHasVideoId && rewardBasedVideoAd && rewardBasedVideoAd->IsLoaded();
}

void LumoraAdmobAd::ShowRewardAd(Action successCallback, Action failCallback) {
    // This refusal comes before the actions are stored, so those of an earlier show stay
    // untouched.
    if (!rewardBasedVideoAd || !mInitialized || !bHasVideoId) {
        Run(failCallback);
        return;
    }
    const bool loaded = rewardBasedVideoAd->IsLoaded();
    engine::Debug::Log(std::string("LumoraAdmobAds: show video ad ") + TrueFalse(loaded));
    // The actions must be in place before Show, because the close handler finds them only in these
    // members.
    onVideoComplete = std::move(successCallback);
    onVideoFail = std::move(failCallback);
    if (loaded) {
        rewardBasedVideoAd->Show();
    } else {
        Action fail = std::move(onVideoFail);
        onVideoComplete = nullptr;
        onVideoFail = nullptr;
        Run(fail);
    }
}

void LumoraAdmobAd::ShowInterstitial(Action successCallback, Action failCallback) {
    // Forgets any earlier opening, so a close counts for this call only if the ad opens after it.
    isInstOpened = false;
    onInstComplete = std::move(successCallback);
    onInstFail = std::move(failCallback);
    if (!interstitialAd || !bHasInstId) {
        Action fail = std::move(onInstFail);
        onInstComplete = nullptr;
        onInstFail = nullptr;
        // A failure is reported from inside this call, so the caller's fail action runs before
        // ShowInterstitial returns.
        Run(fail);
        return;
    }
    const bool loaded = interstitialAd->IsLoaded();
    engine::Debug::Log(std::string("LumoraAdmobAds: show inst ad ") + TrueFalse(loaded));
    if (loaded) {
        interstitialAd->Show();
    } else {
        Action fail = std::move(onInstFail);
        onInstComplete = nullptr;
        onInstFail = nullptr;
        Run(fail);
    }
}

engine::Routine LumoraAdmobAd::ReloadInterstitial() {
    co_await engine::Seconds(kReloadDelaySeconds);
    // The retry is spent when the new request is made, after the wait, and not when the load
    // fails.
    --inst_retry_times;
    RequestInterstitial();
}

engine::Routine LumoraAdmobAd::ReloadReward() {
    co_await engine::Seconds(kReloadDelaySeconds);
    --inst_retry_times;
    RequestReward();
}

}  // namespace com::quennel::lumora
