/*
 * Fills the numbered slots of a text, one value after another.
 */
#include "game/screens/ScreenText.h"

std::string ScreenText::Format(std::string pattern, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string slot = "{" + std::to_string(i) + "}";
        // Searching on behind the inserted text keeps a value that contains its own slot from
        // being replaced endlessly.
        for (auto at = pattern.find(slot); at != std::string::npos;
             at = pattern.find(slot, at + values[i].size())) {
            pattern.replace(at, slot.size(), values[i]);
        }
    }
    return pattern;
}
