/*
 * Ties two bus events to the pitch of the listed audio sources. Awake subscribes and OnDestroy
 * unsubscribes; in between, each event logs a warning and goes through PauseSound or RevertSound
 * to SetPitch.
 */
#include "framework/SoundPauseComponents.h"

#include "framework/GameEventMgr.h"
#include "platform/engine/Debug.h"

namespace com::quennel::lumora {

namespace {
using Layer = TEventLayer::LayerEnum;
}

void SoundPauseComponents::RegisterEvents() {
    GameEventMgr& bus = GameEventMgr::Instance();
    bus.Subscribe(TGlobalEvents::PAUSE_GAME, OnEvent(this, &SoundPauseComponents::SEND_GAME_PAUSE), Layer::AUDIO_EVT);
    bus.Subscribe(TGlobalEvents::LIVE_GAME, OnEvent(this, &SoundPauseComponents::SEND_GAME_LIVE), Layer::AUDIO_EVT);
}

// Each call repeats the key, object, method and layer given in RegisterEvents, so a change to one
// list belongs in the other too.
void SoundPauseComponents::UnRegisterEvents() {
    GameEventMgr& bus = GameEventMgr::Instance();
    bus.Unsubscribe(TGlobalEvents::PAUSE_GAME, OnEvent(this, &SoundPauseComponents::SEND_GAME_PAUSE), Layer::AUDIO_EVT);
    bus.Unsubscribe(TGlobalEvents::LIVE_GAME, OnEvent(this, &SoundPauseComponents::SEND_GAME_LIVE), Layer::AUDIO_EVT);
}

void SoundPauseComponents::SEND_GAME_PAUSE(int, OnEvent::Params) {
    engine::Debug::LogWarning(kPauseLog);
    PauseSound();
}

void SoundPauseComponents::SEND_GAME_LIVE(int, OnEvent::Params) {
    engine::Debug::LogWarning(kLiveLog);
    RevertSound();
}

void SoundPauseComponents::PauseSound() { SetPitch(0); }

// No earlier pitch is remembered: a source at 1.5 before the pause comes back at 1.
void SoundPauseComponents::RevertSound() { SetPitch(1); }

void SoundPauseComponents::SetPitch(float pitch) {
    for (const auto& source : CAudiosources) {
        if (source) source->pitch(pitch);
    }
}

}  // namespace com::quennel::lumora
