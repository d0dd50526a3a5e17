/*
 * Runs the start-up calls strictly one after another, so each begins only once the one before it
 * has returned.
 */
#include "game/GameStartup.h"

#include "ads/GameAdManager.h"
#include "framework/LMAppState.h"
#include "framework/LumoraSystem.h"
#include "framework/prefs/XPlayerPrefs.h"

namespace game {

void StartFramework() {
    com::quennel::lumora::LumoraSystem::InitAllSystem();
    com::quennel::lumora::XPlayerPrefs::Init();
    com::quennel::lumora::LMAppState::Instance().Initialize();
    GameAdManager::Instance().Init();
}

}  // namespace game
