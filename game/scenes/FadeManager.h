#pragma once
// Hands the scene's fader to whoever needs to cover the screen.

#include "game/scenes/Transitioner.h"
#include "game/state/SceneSingleton.h"
#include "platform/engine/Object.h"

class FadeManager : public SceneSingleton<FadeManager> {
public:
    // Set in the scene.
    engine::Ref<::Transitioner> _transitioner;

    engine::Ref<::Transitioner> Transitioner() const { return _transitioner; }
};
