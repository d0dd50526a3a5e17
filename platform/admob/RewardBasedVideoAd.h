#pragma once
// The ad client's one shared rewarded-video object: loaded with a unit id, shown full screen, and
// loaded again for the next video. Events are raised on the main thread.

#include <memory>
#include <string>

#include "platform/admob/AdEvent.h"
#include "platform/admob/AdRequest.h"

namespace admob {

class RewardBasedVideoAd : public std::enable_shared_from_this<RewardBasedVideoAd> {
public:
    static constexpr const char* kTitle = "AdMob 激励视频（模拟）";

    // The shared object, made on first use.
    static std::shared_ptr<RewardBasedVideoAd> Instance();
    // A new shared object, as in a new process; the old one's handlers are dropped. For tests.
    static void ResetInstance();

    RewardBasedVideoAd() = default;
    RewardBasedVideoAd(const RewardBasedVideoAd&) = delete;
    RewardBasedVideoAd& operator=(const RewardBasedVideoAd&) = delete;

    AdEvent<> OnAdLoaded{"RewardBasedVideoAd.OnAdLoaded"};
    AdEvent<std::string> OnAdFailedToLoad{"RewardBasedVideoAd.OnAdFailedToLoad"};
    AdEvent<> OnAdOpening{"RewardBasedVideoAd.OnAdOpening"};
    AdEvent<> OnAdRewarded{"RewardBasedVideoAd.OnAdRewarded"};  // the video played to its end
    AdEvent<> OnAdClosed{"RewardBasedVideoAd.OnAdClosed"};

    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    bool IsLoaded() const { return loaded_; }
    // Shows the loaded video full screen; does nothing when none is loaded or one is showing.
    void Show();

    bool isShowing() const { return showing_; }
    const std::string& adUnitId() const { return adUnitId_; }

private:
    std::string adUnitId_;
    bool loaded_ = false;
    bool showing_ = false;
};

}  // namespace admob
