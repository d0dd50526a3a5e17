#pragma once
// The game pauses as a whole, as a phone pauses it, while a full-screen advertisement covers it or
// the app is in the background: game time stops and every scene's SoundPauseComponents holds its
// sounds; both go on when the advertisement closes or the app comes back.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace ui {
class AudioSource;
}

class GamePause : public engine::Component {
public:
    static constexpr const char* kObjectName = "GamePause";

    // The one of the run, on an object that survives scene changes.
    static void Ensure();

    // Watches for the advertisement overlay.
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    void Apply();
    bool adShown_ = false;
    bool appPaused_ = false;
    bool paused_ = false;
};

// A SoundPauseComponents on `owner` over `sources` (those that exist), so the game's pause holds
// them.
void AddSoundPause(engine::GameObject* owner, const std::vector<ui::AudioSource*>& sources);
