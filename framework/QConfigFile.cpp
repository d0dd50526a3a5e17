/*
 * Converts the tracker's settings record to and from JSON. The three names below serve both
 * directions, so what to_json writes is found again by from_json.
 */
#include "framework/QConfigFile.h"

namespace com::quennel::lumora {
namespace {

constexpr const char* kAppId = "TapDB_Tracker_AppID";
constexpr const char* kChannelId = "TapDB_Tracker_ChannelID";
constexpr const char* kGameVersion = "GameVersion_ID";

nlohmann::json OrNull(const std::optional<std::string>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// A missing member and a null one both read as absent, while an empty text stays present. A
// number, say, makes get throw a type error.
std::optional<std::string> Member(const nlohmann::json& json, const char* name) {
    auto it = json.find(name);
    if (it == json.end() || it->is_null()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

void to_json(nlohmann::json& json, const QConfigFile& config) {
    json = nlohmann::json{{kAppId, OrNull(config.TapDB_Tracker_AppID)},
                          {kChannelId, OrNull(config.TapDB_Tracker_ChannelID)},
                          {kGameVersion, OrNull(config.GameVersion_ID)}};
}

void from_json(const nlohmann::json& json, QConfigFile& config) {
    // Needed because find on an array or a number simply finds nothing, which would pass for an
    // empty record.
    if (!json.is_object()) {
        throw nlohmann::json::type_error::create(302, "QConfigFile wants an object, got " + std::string(json.type_name()),
                                                 &json);
    }
    config.TapDB_Tracker_AppID = Member(json, kAppId);
    config.TapDB_Tracker_ChannelID = Member(json, kChannelId);
    config.GameVersion_ID = Member(json, kGameVersion);
}

}  // namespace com::quennel::lumora
