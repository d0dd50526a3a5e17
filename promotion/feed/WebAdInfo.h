#pragma once
// The publisher's ad-server answer: the games to recommend, in display order, a layout name the
// game carries but does not use, and the game's interstitial count as decimal text.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "promotion/feed/AdItem.h"

struct WebAdInfo {
    static constexpr const char* kDefaultLayout = "layout_normal";
    static constexpr const char* kDefaultShowRate = "0";

    std::vector<AdItem> Items;
    std::string Layout = kDefaultLayout;
    std::string cfg_show_rate = kDefaultShowRate;

    bool operator==(const WebAdInfo&) const = default;
};

// Absent or null members keep their defaults; other members are ignored. A member of the wrong
// type throws nlohmann::json::exception, except a number for "cfg_show_rate", which is read as
// its decimal text (servers differ in whether they quote it).
void from_json(const nlohmann::json& json, WebAdInfo& info);
void to_json(nlohmann::json& json, const WebAdInfo& info);
