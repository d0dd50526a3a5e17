/*
 * Joins the advertising layer to the screens: a video either runs the caller's reward or opens a
 * notice, and the interstitial flag is switched around it. The caller's onReward has to let the
 * interstitial through again, since nothing here does so by itself.
 */
#include "game/screens/RewardedVideo.h"

#include <cstdint>

#include "ads/AdManager.h"
#include "ads/GameAdManager.h"
#include "game/scenes/Dialog.h"
#include "platform/engine/Find.h"
#include "platform/rx/FrameSources.h"

void RewardedVideo::AllowInterstitial(bool allowed) {
    // Looked up quietly: a screen without the scene's advertising hooks has no flag to set.
    if (auto* ads = engine::FindObjectOfType<AdManager>()) ads->CanShowInterstital = allowed;
}

void RewardedVideo::AllowInterstitialLater(engine::Component* owner) {
    rx::Timer(kInterstitialPause)
        .Subscribe([](std::int64_t) { AllowInterstitial(true); })
        .AddTo(owner);
}

void RewardedVideo::Play(engine::Transform* dialogParent, std::function<void()> onReward) {
    // Held as a reference because the failure handler may run after the parent has gone.
    engine::Ref<engine::Transform> parent(dialogParent);
    GameAdManager::Instance().ShowVideo(std::move(onReward), [parent] {
        Dialog::ShowAsObservable(parent.Get(), kNotReadyMessage, std::string(kOk))
            .Subscribe([](Dialog*) {});
    });
}

void RewardedVideo::ClearAndPlay(engine::Transform* dialogParent, std::function<void()> onReward) {
    // Cleared before the video starts, so the flag is already down when its page opens.
    AllowInterstitial(false);
    Play(dialogParent, std::move(onReward));
}
