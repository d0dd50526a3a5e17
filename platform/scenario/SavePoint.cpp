/*
 * Turns a save point into JSON and back, giving nothing rather than a partly filled point when the
 * input does not fit.
 */
#include "platform/scenario/SavePoint.h"

#include <cstdio>

namespace scenario {

nlohmann::json SavePoint::ToJson() const {
    char hex[17];
    // Sixteen digits and the closing null fill the buffer; 255 becomes 00000000000000ff.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return {{"file", file}, {"label", label}, {"index", index}, {"hash", hex}};
}

std::optional<SavePoint> SavePoint::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    auto file = j.find("file"), label = j.find("label"), index = j.find("index"), hash = j.find("hash");
    if (file == j.end() || !file->is_string() || label == j.end() || !label->is_string() ||
        index == j.end() || !index->is_number_unsigned() || hash == j.end() || !hash->is_string()) {
        return std::nullopt;
    }
    const std::string& h = hash->get_ref<const std::string&>();
    // Checked before stoull, which would throw on other text or accept a sign; sixteen hex digits
    // fit 64 bits exactly.
    if (h.size() != 16 || h.find_first_not_of("0123456789abcdef") != std::string::npos) return std::nullopt;
    SavePoint p;
    p.file = file->get<std::string>();
    p.label = label->get<std::string>();
    p.index = index->get<std::size_t>();
    p.hash = std::stoull(h, nullptr, 16);
    return p;
}

}  // namespace scenario
