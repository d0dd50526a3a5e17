#pragma once
// Registers the game's scenes and templates with the engine; the executable calls this once at
// start-up, before the first scene loads.

namespace game {

// Name of the scene the game opens on.
inline constexpr const char* kFirstScene = "title";

// `developerPanel` puts the developer's unlock and test buttons on the title.
void RegisterGameScenes(bool developerPanel = false);

// Starts decoding the pictures the first scene opens with, so that the decoding goes on beside
// the window's opening; the scene takes them when it is built.
void PrefetchFirstScenePictures();

}  // namespace game
