#pragma once
// An interstitial of the ad client: one object per ad, loaded once, shown once, then destroyed
// and replaced. Events are raised on the main thread. Made through std::make_shared (see
// BannerView for why).

#include <memory>
#include <string>

#include "platform/admob/AdEvent.h"
#include "platform/admob/AdRequest.h"

namespace admob {

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    static constexpr const char* kTitle = "AdMob 插页广告（模拟）";

    explicit InterstitialAd(std::string adUnitId);
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    AdEvent<> OnAdLoaded{"InterstitialAd.OnAdLoaded"};
    AdEvent<std::string> OnAdFailedToLoad{"InterstitialAd.OnAdFailedToLoad"};
    AdEvent<> OnAdOpening{"InterstitialAd.OnAdOpening"};
    AdEvent<> OnAdClosed{"InterstitialAd.OnAdClosed"};

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_ && !destroyed_; }
    // Shows the loaded ad full screen; does nothing when none is loaded.
    void Show();
    void Destroy() { destroyed_ = true; }

    const std::string& adUnitId() const { return adUnitId_; }
    bool destroyed() const { return destroyed_; }

private:
    std::string adUnitId_;
    bool loaded_ = false;
    bool shown_ = false;
    bool destroyed_ = false;
};

}  // namespace admob
