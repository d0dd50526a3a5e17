/*
 * Starts the tracker and switches the game between paused and running, keeping the speed to return
 * to in a static.
 */
#include "framework/LumoraSystem.h"

#include "framework/GameEventMgr.h"
#include "framework/LumoraTrackerMgr.h"
#include "platform/engine/Time.h"

namespace com::quennel::lumora {

void LumoraSystem::InitAllSystem() {
    LumoraTrackerMgr::Instance().Init();
    LumoraTrackerMgr::Instance().GetPlugin();
}

void LumoraSystem::SetGamePauseActive(bool pause) {
    using Layer = TEventLayer::LayerEnum;
    if (pause) {
        const bool alreadyPaused = isGamePause;
        isGamePause = true;
        // The flag is already set when PAUSE_GAME goes out; on resume, the time scale is back
        // before LIVE_GAME is sent.
        GameEventMgr::Instance().Send(TGlobalEvents::PAUSE_GAME, Layer::AUDIO_EVT);
        if (!alreadyPaused) timeScale = engine::Time::timeScale();
        engine::Time::timeScale(0);
    } else {
        isGamePause = false;
        engine::Time::timeScale(timeScale);
        GameEventMgr::Instance().Send(TGlobalEvents::LIVE_GAME, Layer::AUDIO_EVT);
    }
}

}  // namespace com::quennel::lumora
