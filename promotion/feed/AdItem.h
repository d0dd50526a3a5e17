#pragma once
// One recommended game of the ad server's answer: the picture to show and the address a tap on
// it opens.

#include <nlohmann/json.hpp>
#include <string>

struct AdItem {
    std::string Link;
    std::string Image;

    bool operator==(const AdItem&) const = default;
};

// Members are matched as written; others are ignored, absent or null ones stay empty.
void from_json(const nlohmann::json& json, AdItem& item);
void to_json(nlohmann::json& json, const AdItem& item);
