#pragma once
// The game's advertising policy: the one place through which screens ask for a rewarded video,
// an interstitial or the banner. It honours the player's switch that turns advertisements off,
// brings the plugin layer up, fetches the interstitial count from the publisher's ad server and
// reports every outcome to TapDB as "Ad_Analytics".
//
// ShowVideo's contract, which every gated feature relies on: for one call exactly one of the two
// actions runs, on the main thread. With advertisements off the success action runs at once;
// with no video ready the player is told, then the failure action runs.

#include <cstdint>
#include <functional>
#include <string>

#include "framework/SingletonMono.h"
#include "platform/engine/Routine.h"

class GameAdManager : public com::quennel::lumora::SingletonMono<GameAdManager> {
public:
    using Action = std::function<void()>;

    static constexpr const char* kAdRemoveKey = "lm_ad_remove";
    static constexpr const char* kBundleId = "com.norveldev.velmira";
    static constexpr const char* kAnalyticsEvent = "Ad_Analytics";
    static constexpr const char* kRequestSuccess = "ad_request_success";
    static constexpr const char* kBannerShowSuccess = "ad_banner_show_success";
    static constexpr const char* kInstShowSuccess = "ad_inst_show_success";
    static constexpr const char* kVideoShowSuccess = "ad_video_show_success";
    static constexpr const char* kVideoShowFail = "ad_video_show_fail";
    static constexpr const char* kNoVideoTitle = "网络错误";
    static constexpr const char* kNoVideoMessage = "暂时无法显示广告，请稍后重试";
    static constexpr const char* kNotInit = "GameAdManager is not init, return";
    // What a caller of ShowVideo tells the player (with an "OK" button) when no video could be
    // shown.
    static constexpr const char* kVideoNotReadyNotice = "广告正在准备，\n请再试一次。";

    void Init();
    bool IsAdRemoved();
    void SetAdRemove(bool removed);
    void RequestAds();
    void ShowBanner();
    void RemoveBanner();
    void HideBannerForSeconds(std::int32_t seconds);
    void ShowInterstitial();
    // `failAction` must be given (std::invalid_argument otherwise): a gated feature always has
    // something to do when the video cannot be shown.
    void ShowVideo(Action tempSuccessAction, Action failAction);
    bool getRewardOK();

    static std::int32_t InstCounter() { return mDefaultInstCounter; }

    bool initialized() const { return isInit; }

    // The server's "cfg_show_rate" as a count: the decimal number, or -1 when it is none.
    static std::int32_t ParseShowRate(const std::string& text);

private:
    void FetchAdConfig();
    engine::Routine HideBannerRoutine(std::int32_t seconds);
    static void SendEvent(const char* key);

    bool isInit = false;
    bool isAdRemoved = false;
    static inline std::int32_t mDefaultInstCounter = 5;
};
