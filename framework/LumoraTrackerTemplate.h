#pragma once
// Base of the tracker plug-ins: reports app use and the player's identity, and answers which
// distribution channel the build belongs to. The base reports nothing and answers the default
// channel.

#include <string>

#include "platform/engine/Component.h"

namespace com::quennel::lumora {

class LumoraTrackerTemplate : public engine::Component {
public:
    static constexpr const char* kDefaultChannelID = "norvel8";

    virtual void Init() {}
    // Empty when the settings name no channel.
    virtual std::string GetChannelID() { return kDefaultChannelID; }
    virtual void RecordUser() {}
    virtual void RecordServer(const std::string& serverName) { (void)serverName; }

protected:
    LumoraTrackerTemplate() = default;
};

}  // namespace com::quennel::lumora
