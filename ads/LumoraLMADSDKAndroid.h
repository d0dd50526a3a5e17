#pragma once
// The native ad SDK's adapter: the plugin contract turned into LMADSDK calls. The SDK loads by
// itself, so requests do nothing and a video always counts as available; it asks the game to
// pause and resume through the messages SEND_GAME_PAUSE and SEND_GAME_LIVE to this object.

#include "ads/LumoraAdTemplate.h"

namespace com::quennel::lumora {

class LumoraLMADSDKAndroid : public LumoraAdTemplate {
public:
    void Init() override;
    void SetBannerListener(ILumoraAdBannerListener*) override {}
    void SetBannerLayout(LumoraAdBannerGravity gravity, std::int32_t width,
                         std::int32_t height) override;
    void RequestBanner() override {}
    void RequestInterstitial() override {}
    void RequestReward() override {}
    bool IsVideoAdAvaliable() override { return true; }
    void ShowRewardAd(Action successCallback, Action failCallback) override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowInterstitial(Action successCallback, Action failCallback) override;

    void SEND_GAME_PAUSE();
    void SEND_GAME_LIVE();

    void Awake() override;

    bool initialized() const { return m_bInitialized; }

private:
    bool m_bInitialized = false;
};

}  // namespace com::quennel::lumora
