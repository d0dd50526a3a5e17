#pragma once
// Base of the ad network adapters: a component on the ad manager's object that keeps the plugin
// contract and adds interstitials. The two availability flags are kept for adapters that want
// them; nothing consults them today.

#include "ads/ILumoraAdTemplate.h"
#include "platform/engine/Component.h"

namespace com::quennel::lumora {

class LumoraAdTemplate : public engine::Component, public ILumoraAdTemplate {
public:
    virtual void ShowInterstitial(Action successCallback, Action failCallback) = 0;

    void SetBannerAvaliable(bool couldShow) { couldShowBanner = couldShow; }
    void SetInterstitialAvaliable(bool couldShow) { couldShowInterstitial = couldShow; }
    bool CouldShowBanner() const { return couldShowBanner; }
    bool CouldShowInterstitial() const { return couldShowInterstitial; }

protected:
    bool couldShowBanner = true;
    bool couldShowInterstitial = true;
};

}  // namespace com::quennel::lumora
