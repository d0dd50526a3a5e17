#pragma once
// How the story scene starts its scenario. Code names it CallScenario::Mode (the story scene's
// start component, game/scenes/CallScenario.h); it is declared down here so that the hand-over
// values can hold it.

enum class ScenarioCallMode {
    StartGame = 0,   // from the beginning
    LoadGame = 1,    // from the scenario engine's automatic save
    StartLabel = 2,  // at a label
};
