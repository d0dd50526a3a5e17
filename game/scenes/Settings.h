#pragma once
// The player's settings: one list of entries, each shown as a row of the settings screen ("设置",
// from the title and from the story). A choice entry keeps its value (most in the player
// preferences, under a key of its own) and applies it at once; an action entry runs when its row
// is pressed. A new setting is one more entry in SettingEntries().

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Scene;
class Transform;
}  // namespace engine

class Reset;

namespace game {

inline constexpr const char* kSettingsScene = "settings";
inline constexpr const char* kSettingsCaption = "设置";

// Player preference keys of the settings kept there (the reader's own are in ScenarioEngine and
// ScenarioMenu).
inline constexpr const char* kMusicVolumeKey = "settings.music_volume";
inline constexpr const char* kEffectsVolumeKey = "settings.effects_volume";
// The reading look, by name: standard, large or xlarge; normal or high (ui::ParseTextSize,
// ui::ParseContrast). Screens built after a change show it.
inline constexpr const char* kTextSizeKey = "settings.text_size";
inline constexpr const char* kContrastKey = "settings.contrast";

struct SettingChoice {
    std::string label;
    float value = 0;
};

struct SettingEntry {
    std::string name;   // the row's object name
    std::string label;  // what the row says
    // A choice entry: the values it steps through, the stored value, and how a new one is kept
    // and applied.
    std::vector<SettingChoice> choices;
    std::function<float()> read;
    std::function<void(float)> write;
    // An action entry (no choices): its button's caption and what a press does, with the screen's
    // canvas for any dialog it shows.
    std::string actionCaption;
    std::function<void(engine::Transform* dialogParent)> run;
    // Offered on this screen now (an entry may only make sense on the title).
    std::function<bool()> available;
};

const std::vector<SettingEntry>& SettingEntries();

// Index of the choice nearest the entry's stored value.
std::size_t CurrentChoice(const SettingEntry& entry);

// Puts the stored settings into effect (the volumes, the text size and contrast of the theme);
// the title does this as it opens.
void ApplySettings();
// Makes the theme the stored text size and contrast; an unknown name counts as the standard one.
void ApplyLook();

// Everything the player has kept is deleted (preferences, progress, the automatic save), a fresh
// record is made and the title shown. The screen asks first.
void WipeData(Reset& wiper);

void BuildSettings(engine::Scene& scene);
void RegisterSettings();

}  // namespace game
