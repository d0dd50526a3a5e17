/*
 * Two independent causes, an advertisement found by polling and the app's own pause callback, are
 * merged into one pause state. Both paths end in Apply, which passes on only changes of the merged
 * state, so game time and voice get each hold and release once.
 */
#include "game/scenes/GamePause.h"

#include "framework/LumoraSystem.h"
#include "framework/SoundPauseComponents.h"
#include "platform/admob/AdOverlay.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/AudioSource.h"
#include "platform/voice/Voice.h"

void GamePause::Ensure() {
    if (engine::GameObject::Find(kObjectName)) return;
    auto* go = engine::GameObject::Create(kObjectName);
    engine::Object::DontDestroyOnLoad(go);
    go->AddComponent<GamePause>();
}

void GamePause::Update() {
    const bool shown = engine::GameObject::Find(admob::AdOverlay::kObjectName) != nullptr;
    // Only the frame in which the overlay appears or disappears goes further.
    if (shown == adShown_) return;
    adShown_ = shown;
    Apply();
}

void GamePause::OnApplicationPause(bool paused) {
    appPaused_ = paused;
    Apply();
}

void GamePause::Apply() {
    // Either cause is enough: if the app goes to the background during an advertisement and
    // returns, the pause lasts until the advertisement closes too.
    const bool pause = adShown_ || appPaused_;
    if (pause == paused_) return;
    paused_ = pause;
    com::quennel::lumora::LumoraSystem::SetGamePauseActive(pause);
    voice::Voice::Hold(pause);
}

// Null entries are skipped, so callers may pass optional sources unchecked.
void AddSoundPause(engine::GameObject* owner, const std::vector<ui::AudioSource*>& sources) {
    auto* pauser = owner->AddComponent<com::quennel::lumora::SoundPauseComponents>();
    for (ui::AudioSource* source : sources) {
        if (source) pauser->CAudiosources.emplace_back(source);
    }
}
