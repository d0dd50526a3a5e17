#pragma once
// A banner of the ad client: made with a unit id, a size and a position; each LoadAd fetches a
// fresh banner and shows it when it fills. Events are raised on the main thread.
//
// Made through std::make_shared: a pending load holds the view weakly, and an event being raised
// keeps it alive, so the owner may drop or destroy it from inside its own handler.

#include <memory>
#include <string>

#include "platform/admob/AdEvent.h"
#include "platform/admob/AdPosition.h"
#include "platform/admob/AdRequest.h"
#include "platform/admob/AdSize.h"
#include "platform/engine/Object.h"

namespace admob {

class SimulatedBanner;

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    AdEvent<> OnAdLoaded{"BannerView.OnAdLoaded"};
    AdEvent<std::string> OnAdFailedToLoad{"BannerView.OnAdFailedToLoad"};
    AdEvent<> OnAdOpening{"BannerView.OnAdOpening"};  // the player tapped the banner
    AdEvent<> OnAdClosed{"BannerView.OnAdClosed"};    // the player came back from it

    void LoadAd(const AdRequest& request);
    // Takes the banner off the screen for good; later loads and pending outcomes do nothing.
    void Destroy();

    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool destroyed() const { return destroyed_; }
    // A loaded banner is on the screen.
    bool isShowing() const;

private:
    void Loaded();

    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    bool destroyed_ = false;
    engine::Ref<SimulatedBanner> shown_;
};

}  // namespace admob
