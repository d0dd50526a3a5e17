/*
 * Puts the ad-removal switch and the analytics events around the plugins that LumoraAdMgr chooses.
 * Init reads the stored switch and, unless ads are removed, brings the manager up and requests all
 * three kinds of ad. The show methods then test the cached isAdRemoved, which Init, IsAdRemoved
 * and SetAdRemove keep in step with the preference. A fetch from the ad server can replace the
 * shared interstitial count, which otherwise keeps its default.
 */
#include "ads/GameAdManager.h"

#include <charconv>
#include <stdexcept>

#include "ads/LumoraAdMgr.h"
#include "framework/LMCoreUtils.h"
#include "framework/LumoraTrackerMgr.h"
#include "framework/prefs/XPlayerPrefs.h"
#include "platform/engine/Debug.h"
#include "platform/engine/TextFormat.h"
#include "platform/tapdb/TapDB.h"
#include "promotion/feed/NorvelAdAdc.h"

using com::quennel::lumora::LMCoreUtils;
using com::quennel::lumora::LumoraAdBannerGravity;
using com::quennel::lumora::LumoraAdMgr;
using com::quennel::lumora::LumoraTrackerMgr;
using com::quennel::lumora::XPlayerPrefs;

using engine::TextFormat;

// With ads removed this returns before isInit is set, so RequestAds and ShowInterstitial then stop
// at their initialisation check.
void GameAdManager::Init() {
    isAdRemoved = XPlayerPrefs::GetInt(kAdRemoveKey, 0) == 1;
    if (isAdRemoved) return;
    engine::Debug::Log("GameAdManager init");
    // Must be set before RequestAds, which refuses to run without it.
    isInit = true;
    LumoraAdMgr::Instance().Init();
    RequestAds();
}

bool GameAdManager::IsAdRemoved() {
    isAdRemoved = XPlayerPrefs::GetInt(kAdRemoveKey, 0) == 1;
    return isAdRemoved;
}

// Saves the preference at once and updates the cached flag, so the next show call already follows
// the new choice.
void GameAdManager::SetAdRemove(bool removed) {
    XPlayerPrefs::SetInt(kAdRemoveKey, removed ? 1 : 0);
    XPlayerPrefs::Save();
    isAdRemoved = removed;
}

void GameAdManager::RequestAds() {
    if (!isInit) {
        engine::Debug::LogError(kNotInit);
        return;
    }
    if (isAdRemoved) return;
    FetchAdConfig();
    engine::Debug::Log("GameAdManager RequestAds");
    auto& mgr = LumoraAdMgr::Instance();
    auto* banner = mgr.GetBannerPlugin();
    // The layout is set before the request, so the plugin knows position and size when it asks for
    // the banner.
    banner->SetBannerLayout(LumoraAdBannerGravity::BOTTOM, 320, 50);
    banner->RequestBanner();
    mgr.GetInstPlugin()->RequestInterstitial();
    mgr.GetRewardPlugin()->RequestReward();
    SendEvent(kRequestSuccess);
}

void GameAdManager::FetchAdConfig() {
    const std::string channel = LumoraTrackerMgr::Instance().GetChannelID();
    const std::string bundle = kBundleId;
    // The callbacks hold their own copies of the strings and write only a static counter, so they
    // need neither this frame nor the instance.
    NorvelAdAdc::FetchNorvelAdcInfo(
        bundle, channel,
        [bundle, channel](std::optional<WebAdInfo> info) {
            if (!info) return;
            std::int32_t count = ParseShowRate(info->cfg_show_rate);
            // An unreadable rate arrives as -1 and is dropped along with zero, which leaves the
            // previous count, 5 by default, in force.
            if (count <= 0) return;
            engine::Debug::LogWarning(TextFormat::Format(
                "[FetchAdConfig] fetch adc info, inst count :{0}, bundleID:{1}, channelID:{2}",
                {std::to_string(count), bundle, channel}));
            mDefaultInstCounter = count;
        },
        [](const std::string& error) {
            // Without a server the feed is off, which its start-up has said once.
            if (NorvelAdAdc::Server().empty()) return;
            engine::Debug::LogError(TextFormat::Format("[FetchAdConfig] ERROR {0}", {error}));
        });
}

// For " 7 " first and last are both 1, so one character is parsed and 7 returned. "3.5" stops at
// the point and gives -1, as do blank and overflowing texts.
std::int32_t GameAdManager::ParseShowRate(const std::string& text) {
    // As a lenient integer reader would: surrounding white space and a leading sign are allowed.
    std::size_t first = text.find_first_not_of(" \t\r\n");
    std::size_t last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) return -1;
    std::string_view digits(text.data() + first, last - first + 1);
    // front() is valid here because a text of white space alone has already returned. The sign is
    // removed because std::from_chars does not accept a plus; a lone "+" leaves nothing and gives
    // -1.
    if (digits.front() == '+') digits.remove_prefix(1);
    std::int32_t value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size()) return -1;
    return value;
}

void GameAdManager::ShowBanner() {
    if (isAdRemoved) return;
    engine::Debug::Log("[GameAdManager]Show Banner ad");
    LumoraAdMgr::Instance().GetBannerPlugin()->ShowBanner();
    SendEvent(kBannerShowSuccess);
}

void GameAdManager::RemoveBanner() { LumoraAdMgr::Instance().GetBannerPlugin()->HideBanner(); }

void GameAdManager::HideBannerForSeconds(std::int32_t seconds) {
    if (isAdRemoved) return;
    engine::Debug::Log("Hide Banner ad");
    StartCoroutine(HideBannerRoutine(seconds));
}

// Hides the banner on the next frame and shows it again after the given time plus one second: 5
// keeps it hidden for about 6 seconds.
engine::Routine GameAdManager::HideBannerRoutine(std::int32_t seconds) {
    co_await engine::NextFrame();
    LumoraAdMgr::Instance().GetBannerPlugin()->HideBanner();
    co_await engine::Seconds(static_cast<float>(seconds));
    co_await engine::Seconds(1.0f);
    LumoraAdMgr::Instance().GetBannerPlugin()->ShowBanner();
}

void GameAdManager::ShowInterstitial() {
    if (!isInit) {
        engine::Debug::Log(kNotInit);
        return;
    }
    if (isAdRemoved) return;
    engine::Debug::Log("Show Interstitial ad");
    LumoraAdMgr::Instance().GetInstPlugin()->ShowInterstitial([] { SendEvent(kInstShowSuccess); },
                                                              [] {});
}

void GameAdManager::ShowVideo(Action tempSuccessAction, Action failAction) {
    // Checked before anything else, so a missing failure action is reported even when ads are
    // removed and it would not be needed.
    if (!failAction) throw std::invalid_argument("GameAdManager::ShowVideo needs a failure action");
    // The success action may be empty. It runs before the event is sent, and both the removed-ads
    // path and the plugin use this same wrapper.
    Action wrapper = [success = std::move(tempSuccessAction)] {
        if (success) success();
        SendEvent(kVideoShowSuccess);
    };
    if (isAdRemoved) {
        engine::Debug::Log("video ad is removed, pass");
        wrapper();
        return;
    }
    engine::Debug::Log("Show video ad");
    auto* reward = LumoraAdMgr::Instance().GetRewardPlugin();
    if (reward->IsVideoAdAvaliable()) {
        reward->ShowRewardAd(std::move(wrapper), std::move(failAction));
        return;
    }
    LMCoreUtils::ShowAlertDialog(kNoVideoTitle, kNoVideoMessage);
    // failAction is still intact here, since it is moved from only in the branch above, which
    // returns.
    failAction();
    SendEvent(kVideoShowFail);
}

bool GameAdManager::getRewardOK() {
    return LumoraAdMgr::Instance().GetRewardPlugin()->IsVideoAdAvaliable();
}

// Sends one shared event name with the outcome as a property of value 1, so outcomes are told
// apart by key.
void GameAdManager::SendEvent(const char* key) {
    tapdb::TapDB::TrackEvent(kAnalyticsEvent, {{key, 1}});
}
