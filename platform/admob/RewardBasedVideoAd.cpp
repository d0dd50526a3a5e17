/*
 * Plays rewarded videos through one reusable object: a filled LoadAd sets loaded_, Show trades it
 * for showing_, and closing clears showing_ so the next video can run. A failed load leaves an
 * already loaded video available.
 */
#include "platform/admob/RewardBasedVideoAd.h"

#include "platform/admob/AdSimulator.h"

namespace admob {
namespace {

std::shared_ptr<RewardBasedVideoAd>& Shared() {
    static std::shared_ptr<RewardBasedVideoAd> shared;
    return shared;
}

}  // namespace

std::shared_ptr<RewardBasedVideoAd> RewardBasedVideoAd::Instance() {
    auto& shared = Shared();
    if (!shared) shared = std::make_shared<RewardBasedVideoAd>();
    return shared;
}

// Drops just the static reference: a video on screen or a caller's own pointer keeps the old
// object alive, while the next Instance call makes a new one.
void RewardBasedVideoAd::ResetInstance() { Shared().reset(); }

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
    adUnitId_ = adUnitId;
    std::weak_ptr<RewardBasedVideoAd> weak = weak_from_this();
    AdSimulator::AfterLatency([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto error = AdSimulator::DecideLoad(AdKind::Video)) {
            self->OnAdFailedToLoad.Raise(*error);
            return;
        }
        self->loaded_ = true;
        self->OnAdLoaded.Raise();
    });
}

void RewardBasedVideoAd::Show() {
    if (!loaded_ || showing_) return;
    loaded_ = false;
    showing_ = true;
    OnAdOpening.Raise();
    auto self = shared_from_this();
    AdSimulator::ShowFullScreen(
        kTitle, AdSimulator::Settings().videoSeconds, [self] { self->OnAdRewarded.Raise(); },
        [self] {
            // Cleared before the event so that a Show from the handler is not turned away.
            self->showing_ = false;
            self->OnAdClosed.Raise();
        });
}

}  // namespace admob
