/*
 * Turns the switch file's text into a record and keeps the defaults when the text yields none.
 */
#include "promotion/NorvelGameAdConf.h"

#include "framework/FrameworkUtils.h"
#include "platform/engine/Debug.h"

void from_json(const nlohmann::json& json, NorvelGameAdConf& conf) {
    if (auto it = json.find("IsShowable"); it != json.end() && !it->is_null()) {
        conf.IsShowable = it->get<bool>();
    }
}

NorvelGameAdConf NorvelGameAdConf::Read(const std::string& text) {
    NorvelGameAdConf conf;
    if (text.empty()) return conf;
    try {
        if (auto read =
                com::quennel::lumora::FrameworkUtils::JsonDeserialize<NorvelGameAdConf>(text)) {
            // Assigned only once the whole record has been read, so an exception on the way leaves
            // the defaults in conf.
            conf = *read;
        }
    } catch (const nlohmann::json::exception& e) {
        engine::Debug::LogWarning(std::string("[SimpleWebview] ") + kFileName +
                                  " unreadable: " + e.what());
    }
    return conf;
}
