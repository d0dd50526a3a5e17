#pragma once
// The story scene's start component: once the scenario engine has loaded, it starts the story the
// way the hand-over values ask (from the beginning, at a label, or from the automatic save).

#include "game/state/ScenarioCallMode.h"
#include "platform/engine/Component.h"

namespace scenario {
class MainGameView;
class ScenarioEngine;
class TitleView;
}  // namespace scenario

class CallScenario : public engine::Component {
public:
    using Mode = ScenarioCallMode;

    // Set in the scene.
    engine::Ref<scenario::ScenarioEngine> Engine;
    engine::Ref<scenario::TitleView> Title;
    engine::Ref<scenario::MainGameView> MainGame;

    void Start() override;

private:
    engine::Routine StartWhenLoaded();
};
