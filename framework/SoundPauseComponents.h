#pragma once
// Holds the sounds of its scene while the game is paused: every listed audio source goes to
// pitch 0 on the pause and back to normal speed (pitch 1) on the resume.

#include <vector>

#include "framework/IGameEventReceiver.h"
#include "framework/OnEvent.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/AudioSource.h"

namespace com::quennel::lumora {

class SoundPauseComponents : public engine::Component, public IGameEventReceiver {
public:
    static constexpr const char* kPauseLog = "SoundPauseEvents::SEND_GAME_PAUSE";
    static constexpr const char* kLiveLog = "SoundPauseEvents::SEND_GAME_LIVE";

    // Filled by the scene; sources destroyed since are skipped.
    std::vector<engine::Ref<ui::AudioSource>> CAudiosources;

    void RegisterEvents() override;
    void UnRegisterEvents() override;
    void PauseSound();
    void RevertSound();

    void SEND_GAME_PAUSE(int key, OnEvent::Params paramList);
    void SEND_GAME_LIVE(int key, OnEvent::Params paramList);

    void Awake() override { RegisterEvents(); }
    void OnDestroy() override { UnRegisterEvents(); }

private:
    void SetPitch(float pitch);
};

}  // namespace com::quennel::lumora
