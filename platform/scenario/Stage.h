#pragma once
// What the stage shows: the background, the characters in front of it and the music. The
// interpreter keeps it up to date so that an automatic save can put the picture back on resume.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace scenario {

struct StageCharacter {
    std::string id;
    std::string picture;
    float x = 0.5f;
    bool operator==(const StageCharacter&) const = default;
};

// One change the views carry out, with its fade time.
struct StageCommand {
    enum class Kind { Background, Show, Hide, Music, Sound };
    Kind kind = Kind::Background;
    std::string id;       // Show/Hide: the character (Hide: empty for every character)
    std::string picture;  // Background/Show; Music/Sound: the clip; empty clears or stops
    float x = 0.5f;
    float fade = 0;
    bool loop = true;
};

class Stage {
public:
    std::string background;
    std::vector<StageCharacter> characters;  // drawing order: the first shown is at the back
    std::string music;
    bool musicLoops = true;

    // Applies a change; a Show without a place keeps the character's place (centre when new).
    void Apply(const StageCommand& command, std::optional<float> x = std::nullopt);
    const StageCharacter* Find(const std::string& id) const;

    nlohmann::json ToJson() const;
    static Stage FromJson(const nlohmann::json& json);
    bool operator==(const Stage&) const = default;
};

}  // namespace scenario
