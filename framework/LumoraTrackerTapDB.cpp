/*
 * Init reads the settings file from the app's assets, starts TapDB with them and then reports the
 * user and the server. Off an Android device it does nothing, so no configuration exists and
 * GetChannelID answers with the default.
 */
#include "framework/LumoraTrackerTapDB.h"

#include "framework/LMCoreUtils.h"
#include "platform/engine/Application.h"
#include "platform/tapdb/TapDB.h"

namespace com::quennel::lumora {

bool LumoraTrackerTapDB::OnAndroidDevice() {
    return !engine::Application::isEditor() && engine::Application::platform() == engine::RuntimePlatform::Android;
}

void LumoraTrackerTapDB::Init() {
    // The flag is set only on a device, so a skipped call does not block a later one.
    if (m_bInitialized || !OnAndroidDevice()) return;
    m_bInitialized = true;

    mConfig = std::make_unique<QTapdbConfig>();
    mConfig->ReadConfig(LMCoreUtils::ReadTextFileFromAssets(kConfigFile));
    const QConfigFile& file = mConfig->Config;
    tapdb::TapDB::Start(file.TapDB_Tracker_AppID, file.TapDB_Tracker_ChannelID, LMCoreUtils::GetAppVersion(), true);
    RecordUser();
    RecordServer(file.TapDB_Tracker_ChannelID.value_or(""));
}

std::string LumoraTrackerTapDB::GetChannelID() {
    if (!mConfig) return kDefaultChannelID;
    // A configuration without a channel gives an empty string, not the default.
    return mConfig->Config.TapDB_Tracker_ChannelID.value_or("");
}

void LumoraTrackerTapDB::RecordUser() {
    if (engine::Application::platform() != engine::RuntimePlatform::Android) return;
    // A CRC of "1a2b" gives "android1a2b", used as both id and name.
    std::string userId = "android" + LMCoreUtils::GetDeviceCRC();
    tapdb::TapDB::SetUser(userId, tapdb::UserType::Registered, tapdb::Sex{0}, 0, userId);
}

void LumoraTrackerTapDB::RecordServer(const std::string& subChannelID) {
    if (engine::Application::platform() != engine::RuntimePlatform::Android) return;
    tapdb::TapDB::SetServer(subChannelID);
}

void LumoraTrackerTapDB::OnDestroy() {
    if (OnAndroidDevice()) tapdb::TapDB::End();
}

}  // namespace com::quennel::lumora
