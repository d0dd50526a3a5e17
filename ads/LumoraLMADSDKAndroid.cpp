/*
 * Passes the game's ad calls on to the LMADSDK singleton and lets messages sent to this object
 * pause and resume the game. The caller's actions are moved into the SDK call, so nothing about a
 * running ad is kept here.
 */
#include "ads/LumoraLMADSDKAndroid.h"

#include "ads/LMADSDK.h"
#include "framework/LumoraSystem.h"

namespace com::quennel::lumora {

void LumoraLMADSDKAndroid::Awake() {
    // The handlers capture this, so they count on the component being alive whenever a message is
    // delivered.
    RegisterMessageHandler("SEND_GAME_PAUSE", [this](const std::string&) { SEND_GAME_PAUSE(); });
    RegisterMessageHandler("SEND_GAME_LIVE", [this](const std::string&) { SEND_GAME_LIVE(); });
}

void LumoraLMADSDKAndroid::Init() {
    // Repeated calls are harmless: the SDK is initialized once for each adapter object.
    if (m_bInitialized) return;
    m_bInitialized = true;
    LMADSDK::Instance().Initialize();
}

void LumoraLMADSDKAndroid::SetBannerLayout(LumoraAdBannerGravity gravity, std::int32_t,
                                           std::int32_t) {
    // Anything but TOP is sent as 87; width and height are ignored.
    LMADSDK::Instance().SetBannerLayoutGravity(gravity == LumoraAdBannerGravity::TOP ? 48 : 87);
}

void LumoraLMADSDKAndroid::ShowRewardAd(Action successCallback, Action failCallback) {
    LMADSDK::Instance().ShowVideoAd(std::move(successCallback), std::move(failCallback));
}

void LumoraLMADSDKAndroid::ShowInterstitial(Action successCallback, Action failCallback) {
    LMADSDK::Instance().ShowInterstitialAd(std::move(successCallback), std::move(failCallback));
}

void LumoraLMADSDKAndroid::ShowBanner() { LMADSDK::Instance().ShowBannerAd(); }

void LumoraLMADSDKAndroid::HideBanner() { LMADSDK::Instance().HideBannerAd(); }

void LumoraLMADSDKAndroid::SEND_GAME_PAUSE() { LumoraSystem::SetGamePauseActive(true); }

void LumoraLMADSDKAndroid::SEND_GAME_LIVE() { LumoraSystem::SetGamePauseActive(false); }

}  // namespace com::quennel::lumora
