#pragma once
// The TapDB tracker. It only tracks on an Android device; elsewhere it stays inert and answers the
// default channel.

#include <memory>
#include <string>

#include "framework/LumoraTrackerTemplate.h"
#include "framework/QTapdbConfig.h"

namespace com::quennel::lumora {

class LumoraTrackerTapDB : public LumoraTrackerTemplate {
public:
    // Among the app's own asset files.
    static constexpr const char* kConfigFile = "TapdbConf.json";

    // Once, on Android: reads the settings, starts tracking, reports the user and the server.
    void Init() override;
    // The default channel until the settings were read, then the settings' channel.
    std::string GetChannelID() override;
    void RecordUser() override;
    void RecordServer(const std::string& subChannelID) override;

    void Start() override { Init(); }
    void OnDestroy() override;

    bool initialized() const { return m_bInitialized; }
    // nullptr until Init read the settings.
    const QTapdbConfig* config() const { return mConfig.get(); }

private:
    static bool OnAndroidDevice();

    bool m_bInitialized = false;
    std::unique_ptr<QTapdbConfig> mConfig;
};

}  // namespace com::quennel::lumora
