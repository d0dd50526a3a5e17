#include "ads/LumoraLMADSDKAndroid.h"

#include "ads/LMADSDK.h"
#if __has_include("framework/LumoraSystem.h")
#include "framework/LumoraSystem.h"
#define VELMIRA_HAVE_LUMORA_SYSTEM 1
#else
#include "platform/engine/Debug.h"
#endif

namespace com::quennel::lumora {

void LumoraLMADSDKAndroid::Awake() {
    RegisterMessageHandler("SEND_GAME_PAUSE", [this](const std::string&) { SEND_GAME_PAUSE(); });
    RegisterMessageHandler("SEND_GAME_LIVE", [this](const std::string&) { SEND_GAME_LIVE(); });
}

void LumoraLMADSDKAndroid::Init() {
    if (m_bInitialized) return;
    m_bInitialized = true;
    LMADSDK::Instance().Initialize();
}

void LumoraLMADSDKAndroid::SetBannerLayout(LumoraAdBannerGravity gravity, std::int32_t, std::int32_t) {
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

#ifdef VELMIRA_HAVE_LUMORA_SYSTEM
void LumoraLMADSDKAndroid::SEND_GAME_PAUSE() { LumoraSystem::SetGamePauseActive(true); }

void LumoraLMADSDKAndroid::SEND_GAME_LIVE() { LumoraSystem::SetGamePauseActive(false); }
#else
// Until the framework's system class is built, the SDK's requests are only logged.
void LumoraLMADSDKAndroid::SEND_GAME_PAUSE() { engine::Debug::LogWarning("LumoraSystem missing: SEND_GAME_PAUSE"); }

void LumoraLMADSDKAndroid::SEND_GAME_LIVE() { engine::Debug::LogWarning("LumoraSystem missing: SEND_GAME_LIVE"); }
#endif

}  // namespace com::quennel::lumora
