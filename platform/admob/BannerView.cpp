/*
 * Carries a banner from load request to on-screen strip: LoadAd waits out the latency and asks
 * AdSimulator for the outcome, and a fill goes to Loaded, which opens a strip or re-places the one
 * already up. A failed reload leaves the earlier strip showing.
 */
#include "platform/admob/BannerView.h"

#include "platform/admob/AdSimulator.h"
#include "platform/admob/SimulatedBanner.h"

namespace admob {
namespace {

constexpr const char* kCaption = "AdMob 横幅广告（模拟）";
// Design units are two per density-independent pixel on the 640-wide canvas.
constexpr float kUnitsPerDp = 2.0f;

}  // namespace

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

BannerView::~BannerView() {
    // The strip is kept across scene loads, so it would outlive its view if it were not removed
    // here.
    if (auto* shown = shown_.Get()) shown->Remove();
}

void BannerView::LoadAd(const AdRequest&) {
    if (destroyed_) return;
    std::weak_ptr<BannerView> weak = weak_from_this();
    AdSimulator::AfterLatency([weak] {
        auto self = weak.lock();
        // Returning before DecideLoad keeps an abandoned load out of the count, so it does not
        // shift the numbers of later banner loads.
        if (!self || self->destroyed_) return;
        if (auto error = AdSimulator::DecideLoad(AdKind::Banner)) {
            self->OnAdFailedToLoad.Raise(*error);
        } else {
            self->Loaded();
        }
    });
}

void BannerView::Loaded() {
    // Width 0 tells Place to span the canvas; a 320x50 banner becomes 640 by 100 units.
    float width = size_.fullWidth ? 0 : static_cast<float>(size_.width) * kUnitsPerDp;
    float height = static_cast<float>(size_.height) * kUnitsPerDp;
    bool top = position_ == AdPosition::Top;
    if (auto* shown = shown_.Get()) {
        shown->Place(top, width, height);
    } else {
        std::weak_ptr<BannerView> weak = weak_from_this();
        shown_ = SimulatedBanner::Open(kCaption, top, width, height, [weak] {
            auto self = weak.lock();
            if (!self || self->destroyed_) return;
            self->OnAdOpening.Raise();
            self->OnAdClosed.Raise();
        });
    }
    OnAdLoaded.Raise();
}

void BannerView::Destroy() {
    destroyed_ = true;
    if (auto* shown = shown_.Get()) shown->Remove();
    shown_.Reset();
}

bool BannerView::isShowing() const { return !destroyed_ && static_cast<bool>(shown_); }

}  // namespace admob
