#include "framework/LumoraTrackerMgr.h"

#include "framework/LumoraTrackerTapDB.h"

namespace com::quennel::lumora {

void LumoraTrackerMgr::Init() {
    if (isInit) return;
    // Set first: GetPlugin runs Init again, which must then do nothing.
    isInit = true;
    gameObject()->name(kObjectName);
    if (!template_) GetPlugin().Init();
}

LumoraTrackerTemplate& LumoraTrackerMgr::GetPlugin() {
    Init();
    auto* plugin = GetComponent<LumoraTrackerTapDB>();
    if (!plugin) plugin = gameObject()->AddComponent<LumoraTrackerTapDB>();
    template_ = plugin;
    return *plugin;
}

}  // namespace com::quennel::lumora
