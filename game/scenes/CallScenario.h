#pragma once
// The story scene's start component: once the scenario engine has loaded it starts the story as
// the hand-over values ask. Until the story scene carries it, it names how the story is to start.

#include "game/state/ScenarioCallMode.h"

class CallScenario {
public:
    using Mode = ScenarioCallMode;
};
