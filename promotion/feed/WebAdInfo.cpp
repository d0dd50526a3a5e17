/*
 * Connects the ad records to nlohmann::json, which finds these functions by argument type, so the
 * Items list converts through the AdItem pair. Reading resets the record first, so nothing from
 * earlier use survives in it.
 */
#include "promotion/feed/WebAdInfo.h"

namespace {

// find() on a value that is not an object gives end(), so `out` then keeps its default.
void ReadText(const nlohmann::json& json, const char* name, std::string& out) {
    auto it = json.find(name);
    if (it == json.end() || it->is_null()) return;
    out = it->get<std::string>();
}

}  // namespace

void from_json(const nlohmann::json& json, AdItem& item) {
    item = AdItem{};
    ReadText(json, "Link", item.Link);
    ReadText(json, "Image", item.Image);
}

void to_json(nlohmann::json& json, const AdItem& item) {
    json = {{"Link", item.Link}, {"Image", item.Image}};
}

void from_json(const nlohmann::json& json, WebAdInfo& info) {
    info = WebAdInfo{};
    if (auto it = json.find("Items"); it != json.end() && !it->is_null())
        info.Items = it->get<std::vector<AdItem>>();
    ReadText(json, "Layout", info.Layout);
    if (auto it = json.find("cfg_show_rate"); it != json.end() && !it->is_null()) {
        // The integer 5 becomes "5", the same text a quoted value gives.
        if (it->is_number_integer()) {
            info.cfg_show_rate = it->dump();
        } else {
            info.cfg_show_rate = it->get<std::string>();
        }
    }
}

void to_json(nlohmann::json& json, const WebAdInfo& info) {
    json = {{"Items", info.Items}, {"Layout", info.Layout}, {"cfg_show_rate", info.cfg_show_rate}};
}
