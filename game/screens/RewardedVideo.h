#pragma once
// How the screens pay for an extra with a rewarded video: the resume interstitial is held back
// while the video's page is up (the page sends the app to the background and back), and let
// through again five seconds after a reward; a video that cannot be shown ends in the notice
// below, after the advertising layer's own.

#include <functional>

#include "ads/GameAdManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

class RewardedVideo {
public:
    static constexpr const char* kNotReadyMessage = GameAdManager::kVideoNotReadyNotice;
    static constexpr const char* kOk = "OK";
    static constexpr float kInterstitialPause = 5;

    // Sets the scene's AdManager.CanShowInterstital, when the scene has one.
    static void AllowInterstitial(bool allowed);
    // Lets the interstitial through again kInterstitialPause seconds from now, unless `owner`'s
    // object has gone by then.
    static void AllowInterstitialLater(engine::Component* owner);
    // Plays a rewarded video: `onReward` when it is earned, otherwise the notice under
    // `dialogParent`. The interstitial flag is left to the caller.
    static void Play(engine::Transform* dialogParent, std::function<void()> onReward);
    // Clears the flag, then plays.
    static void ClearAndPlay(engine::Transform* dialogParent, std::function<void()> onReward);
};
