#pragma once
// The standard transition every scene change uses: on the scene's fader, cover the screen, make
// the change, uncover it. Both fades are built on the fader of the scene that asks, before the
// first starts, and run under one subscription that nobody keeps. When the change replaces every
// scene, that fader goes with its scene and the new scene shows at once in its own fader's start
// state; when the change only adds or removes a scene, the same fader opens the screen again.

#include <functional>
#include <string>

#include "platform/engine/SceneManager.h"

class SceneTransition {
public:
    static constexpr float kStandardSeconds = 0.5f;
    static constexpr float kCreditsSeconds = 1.5f;  // the credits' return to the title

    // Throws engine::NullReferenceError when the scene has no FadeManager (after its warning) or
    // the FadeManager no fader; nothing has started then.
    static void Run(std::function<void()> change, float seconds = kStandardSeconds);
    // The usual change: load a scene.
    static void LoadScene(const std::string& name, engine::LoadSceneMode mode = engine::LoadSceneMode::Single,
                          float seconds = kStandardSeconds);
};
