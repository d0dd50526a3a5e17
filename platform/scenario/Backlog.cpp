/*
 * Appends pages to a bounded queue, dropping the oldest from the front, and turns them into a JSON
 * array and back for the save.
 */
#include "platform/scenario/Backlog.h"

namespace scenario {

void Backlog::Add(BacklogEntry entry) {
    entries_.push_back(std::move(entry));
    while (entries_.size() > capacity_) entries_.pop_front();
}

nlohmann::json Backlog::ToJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : entries_) out.push_back({{"speaker", e.speaker}, {"text", e.text}});
    return out;
}

void Backlog::Restore(const nlohmann::json& saved) {
    entries_.clear();
    if (!saved.is_array()) return;
    for (const auto& e : saved) {
        if (!e.is_object()) continue;
        auto s = e.find("speaker"), t = e.find("text");
        if (s == e.end() || t == e.end() || !s->is_string() || !t->is_string()) continue;
        // Goes through Add so that a list saved under a larger capacity keeps just its newest
        // entries.
        Add({s->get<std::string>(), t->get<std::string>()});
    }
}

}  // namespace scenario
