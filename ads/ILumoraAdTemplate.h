#pragma once
// The contract every ad network adapter keeps for the three kinds of advertisement. Success and
// failure actions run on the main thread; for one show request exactly one of them runs, as far
// as the network reports back.

#include <cstdint>
#include <functional>

#include "ads/LumoraAdBannerGravity.h"

namespace com::quennel::lumora {

class ILumoraAdBannerListener;

class ILumoraAdTemplate {
public:
    using Action = std::function<void()>;

    virtual ~ILumoraAdTemplate() = default;
    virtual void Init() = 0;
    virtual void SetBannerListener(ILumoraAdBannerListener* adBannerListener) = 0;
    virtual void SetBannerLayout(LumoraAdBannerGravity gravity, std::int32_t width,
                                 std::int32_t height) = 0;
    virtual void RequestBanner() = 0;
    virtual void RequestInterstitial() = 0;
    virtual void RequestReward() = 0;
    virtual bool IsVideoAdAvaliable() = 0;
    virtual void ShowRewardAd(Action successCallback, Action failCallback) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

}  // namespace com::quennel::lumora
