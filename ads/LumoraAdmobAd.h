#pragma once
// The AdMob adapter: banners, interstitials and rewarded videos from the AdMob client, with its
// identifiers from the ad configuration's table. Failed loads are retried after a fixed delay
// from one budget shared by interstitials and videos for the whole run. The client raises its
// events on the main thread, so the game's actions run there.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ads/LumoraAdTemplate.h"
#include "platform/admob/AdPosition.h"
#include "platform/admob/AdRequest.h"
#include "platform/admob/AdSize.h"
#include "platform/engine/Routine.h"

namespace admob {
class BannerView;
class InterstitialAd;
class RewardBasedVideoAd;
}  // namespace admob

namespace com::quennel::lumora {

class LumoraAdmobAd : public LumoraAdTemplate {
public:
    // The AdMob identifiers of the ad configuration's table.
    class AdmobConfig {
    public:
        static std::optional<std::string> GetAppId();
        static std::optional<std::string> GetBannerId();
        static std::optional<std::string> GetInstId();
        static std::optional<std::string> GetVideoId();
    };

    static constexpr float kReloadDelaySeconds = 10.0f;
    static constexpr std::int32_t kRetryBudget = 5;

    void Init() override;
    void SetBannerListener(ILumoraAdBannerListener* adBannerListener) override;
    void SetBannerLayout(LumoraAdBannerGravity gravity, std::int32_t width,
                         std::int32_t height) override;
    void RequestBanner() override;
    void RequestInterstitial() override;
    void RequestReward() override;
    bool IsVideoAdAvaliable() override;
    void ShowRewardAd(Action successCallback, Action failCallback) override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowInterstitial(Action successCallback, Action failCallback) override;

    // What a test or tool may look at.
    bool initialized() const { return mInitialized; }
    std::int32_t retryTimes() const { return inst_retry_times; }
    admob::AdSize bannerSize() const { return baseAdSize; }
    admob::AdPosition bannerPosition() const { return baseGravity; }
    const std::shared_ptr<admob::BannerView>& banner() const { return bannerView; }
    const std::shared_ptr<admob::InterstitialAd>& interstitial() const { return interstitialAd; }

private:
    void CheckAllID();
    void RegisterBannerHandlers();
    void RegisterInterstitialHandlers();
    void RegisterVideoHandlers();
    engine::Routine ReloadInterstitial();
    engine::Routine ReloadReward();

    std::shared_ptr<admob::BannerView> bannerView;
    std::shared_ptr<admob::InterstitialAd> interstitialAd;
    std::shared_ptr<admob::RewardBasedVideoAd> rewardBasedVideoAd;
    std::optional<admob::AdRequest> interstirialRequest;
    bool mInitialized = false;
    bool bHasAppId = true;
    bool bHasBannerId = true;
    bool bHasInstId = true;
    bool bHasVideoId = true;
    bool videoHandlersRegistered = false;
    ILumoraAdBannerListener* lumoraAdBannerListener = nullptr;
    admob::AdPosition baseGravity = admob::AdPosition::Bottom;
    admob::AdSize baseAdSize = admob::AdSize::Banner();
    bool isInstOpened = false;
    Action onVideoComplete;
    Action onVideoFail;
    Action onInstComplete;
    Action onInstFail;
    std::int32_t inst_retry_times = kRetryBudget;
};

}  // namespace com::quennel::lumora
