#pragma once
// Values handed from one scene to the next: how the story scene is to start, the chapter being
// played and three flags of the answer window. They live for the whole run and are never saved.

#include <cstdint>
#include <string>

#include "game/state/ScenarioCallMode.h"

class DataManager {
public:
    static inline ScenarioCallMode CallMode = ScenarioCallMode::StartGame;
    static inline std::string CallLabel;  // read only when CallMode is StartLabel
    static inline bool IsTutorialButton = false;
    static inline std::int32_t ChapterNumber = 1;
    static inline bool NoDeadend = false;
    static inline bool IsChecked = false;
};
