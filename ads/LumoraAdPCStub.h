#pragma once
// The adapter of no network: used in the editor and whenever no network is configured. Every
// video and interstitial "succeeds" at once, so the game's extras stay reachable.

#include "ads/LumoraAdTemplate.h"

namespace com::quennel::lumora {

class LumoraAdPCStub : public LumoraAdTemplate {
public:
    static constexpr const char* kInitMessage = "[LumoraAdPCStub::Init] Init LumoraAdPCStub";

    void Init() override;
    void SetBannerListener(ILumoraAdBannerListener*) override {}
    void SetBannerLayout(LumoraAdBannerGravity, std::int32_t, std::int32_t) override {}
    void RequestBanner() override {}
    void RequestInterstitial() override {}
    void RequestReward() override {}
    bool IsVideoAdAvaliable() override { return true; }
    void ShowRewardAd(Action successCallback, Action failCallback) override;
    void ShowBanner() override {}
    void HideBanner() override {}
    void ShowInterstitial(Action successCallback, Action failCallback) override;
};

}  // namespace com::quennel::lumora
