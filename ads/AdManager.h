#pragma once
// The scene's advertising hooks: the banner when the scene starts, and an interstitial when the
// app comes back from the background, unless a screen has cleared CanShowInterstital (as it does
// around a rewarded video, whose own page sends the app to the background and back).

#include "game/state/SceneSingleton.h"

class AdManager : public SceneSingleton<AdManager> {
public:
    bool CanShowInterstital = false;

    void Start() override;
    void OnApplicationPause(bool paused) override;
};
