/*
 * Takes one interstitial through load, show and close: LoadAd sets loaded_ when the simulator
 * fills the request, and Show uses that flag up and passes the ad to AdSimulator. shown_ is not
 * cleared again, so an object shows at most once even if another load fills.
 */
#include "platform/admob/InterstitialAd.h"

#include "platform/admob/AdSimulator.h"

namespace admob {

InterstitialAd::InterstitialAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

void InterstitialAd::LoadAd(const AdRequest&) {
    if (destroyed_) return;
    std::weak_ptr<InterstitialAd> weak = weak_from_this();
    AdSimulator::AfterLatency([weak] {
        auto self = weak.lock();
        if (!self || self->destroyed_) return;
        if (auto error = AdSimulator::DecideLoad(AdKind::Interstitial)) {
            self->OnAdFailedToLoad.Raise(*error);
            return;
        }
        self->loaded_ = true;
        self->OnAdLoaded.Raise();
    });
}

void InterstitialAd::Show() {
    if (!IsLoaded() || shown_) return;
    // Both flags change before the event is raised, so a handler calling Show again does nothing.
    shown_ = true;
    loaded_ = false;
    OnAdOpening.Raise();
    // The page keeps the ad alive until it closes, even when its owner lets go of it.
    auto self = shared_from_this();
    AdSimulator::ShowFullScreen(kTitle, AdSimulator::Settings().interstitialSeconds, nullptr,
                                [self] { self->OnAdClosed.Raise(); });
}

}  // namespace admob
