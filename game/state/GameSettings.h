#pragma once
// Names the game is built around.

class GameSettings {
public:
    static constexpr const char* GameSceneName = "Velmira";  // the story scene
};
