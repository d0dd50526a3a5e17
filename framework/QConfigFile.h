#pragma once
// The record of the tracker's settings file. Members missing from the file stay absent.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace com::quennel::lumora {

class QConfigFile {
public:
    std::optional<std::string> TapDB_Tracker_AppID;
    std::optional<std::string> TapDB_Tracker_ChannelID;
    std::optional<std::string> GameVersion_ID;  // carried, not used

    bool operator==(const QConfigFile&) const = default;
};

// Absent members are written as null. Reading wants an object whose members, when present, are
// texts or null; anything else throws nlohmann::json::exception.
void to_json(nlohmann::json& json, const QConfigFile& config);
void from_json(const nlohmann::json& json, QConfigFile& config);

}  // namespace com::quennel::lumora
