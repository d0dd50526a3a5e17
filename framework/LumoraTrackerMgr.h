#pragma once
// Owns the tracker plug-in: brings it up with the framework and answers the build's distribution
// channel for the requests to the publisher's ad server.

#include <string>

#include "framework/LumoraTrackerTemplate.h"
#include "framework/SingletonMono.h"
#include "platform/engine/Object.h"

namespace com::quennel::lumora {

class LumoraTrackerMgr : public SingletonMono<LumoraTrackerMgr> {
public:
    static constexpr const char* kObjectName = "LumoraTrackerMgr";

    // Once per instance: names the object and brings the plug-in up.
    void Init();
    // The TapDB plug-in on this object (added when missing), after Init.
    LumoraTrackerTemplate& GetPlugin();
    std::string GetChannelID() { return GetPlugin().GetChannelID(); }

    bool initialized() const { return isInit; }

private:
    engine::Ref<LumoraTrackerTemplate> template_;
    bool isInit = false;
};

}  // namespace com::quennel::lumora
