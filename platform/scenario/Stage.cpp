/*
 * Folds stage commands one by one into the picture and music that last, and turns that result to
 * JSON and back. Fade times are not stored, so a restored stage has only the end state of each
 * change. FromJson fills missing fields with the same defaults a new stage has.
 */
#include "platform/scenario/Stage.h"

#include <algorithm>

namespace scenario {

void Stage::Apply(const StageCommand& c, std::optional<float> x) {
    switch (c.kind) {
        case StageCommand::Kind::Background: background = c.picture; break;
        case StageCommand::Kind::Show: {
            auto it = std::find_if(characters.begin(), characters.end(),
                                   [&](const StageCharacter& s) { return s.id == c.id; });
            if (it == characters.end()) {
                // The place comes from the `x` argument, not from `c.x`: that field's default of
                // 0.5 could not be told from a place really asked for.
                characters.push_back({c.id, c.picture, x.value_or(0.5f)});
            } else {
                // Changed in place rather than moved to the end, which keeps the drawing order.
                it->picture = c.picture;
                if (x) it->x = *x;
            }
            break;
        }
        case StageCommand::Kind::Hide:
            if (c.id.empty()) characters.clear();
            else
                characters.erase(std::remove_if(characters.begin(), characters.end(),
                                                [&](const StageCharacter& s) { return s.id == c.id; }),
                                 characters.end());
            break;
        case StageCommand::Kind::Music:
            music = c.picture;
            musicLoops = c.loop;
            break;
        // A sound leaves no lasting state to save.
        case StageCommand::Kind::Sound: break;
    }
}

const StageCharacter* Stage::Find(const std::string& id) const {
    for (const auto& c : characters) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

nlohmann::json Stage::ToJson() const {
    nlohmann::json chars = nlohmann::json::array();
    for (const auto& c : characters) chars.push_back({{"id", c.id}, {"picture", c.picture}, {"x", c.x}});
    return {{"background", background}, {"characters", chars}, {"music", music}, {"musicLoops", musicLoops}};
}

Stage Stage::FromJson(const nlohmann::json& j) {
    Stage s;
    // Null or another non-object gives an empty stage.
    if (!j.is_object()) return s;
    s.background = j.value("background", "");
    s.music = j.value("music", "");
    s.musicLoops = j.value("musicLoops", true);
    if (auto it = j.find("characters"); it != j.end() && it->is_array()) {
        for (const auto& c : *it) {
            if (!c.is_object()) continue;
            s.characters.push_back({c.value("id", ""), c.value("picture", ""), c.value("x", 0.5f)});
        }
    }
    return s;
}

}  // namespace scenario
