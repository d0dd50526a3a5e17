#pragma once
// The story screen: holds the stage and the message window, and starts the scenario the way the
// game asks (from the beginning, at a label, or from the automatic save).

#include <string>

#include "platform/engine/Component.h"

namespace scenario {

class ScenarioEngine;

class MainGameView : public engine::Component {
public:
    engine::Ref<ScenarioEngine> Engine;

    bool StartGame();
    bool StartLabel(const std::string& label);
    // Continues from the save the engine read (ScenarioEngine::ReadAutoSaveData).
    bool ContinueGame();
    void Open();
    void Close();
    bool IsOpen() const;
};

}  // namespace scenario
