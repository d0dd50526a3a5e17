#pragma once
// The switch file among the app's own asset files ("norvel_game_ad.json") that can turn the
// recommendation panel off for a build without touching the code.

#include <nlohmann/json.hpp>
#include <string>

struct NorvelGameAdConf {
    static constexpr const char* kFileName = "norvel_game_ad.json";

    bool IsShowable = true;

    // The file's record; a missing, empty or unreadable file (or a member of the wrong type)
    // leaves the panel shown, since the switch only exists to turn it off on purpose.
    static NorvelGameAdConf Read(const std::string& text);
};

// An absent or null "IsShowable" keeps the default; a value that is not a boolean throws.
void from_json(const nlohmann::json& json, NorvelGameAdConf& conf);
