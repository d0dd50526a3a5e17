#pragma once
// The spine's scenes and templates, and the two objects every scene that changes scenes carries.
//
// RegisterSpineContent() registers the dialog template "Prefabs/Dialog" and, unless a story scene
// "Velmira" is registered already, a stand-in for it that shows how the story was asked to start;
// call it once at start-up, before the first scene loads. A story scene registered later replaces
// the stand-in. AddFader() and AddGameManager() are for scene builders.

namespace engine {
class GameObject;
}
class GameManager;

namespace game {

// Sorting order of the fader's canvas: above every screen and dialog.
inline constexpr int kFaderSortingOrder = 1000;

void RegisterSpineContent();

// A full-screen fader with its FadeManager, starting at `startRange` (0 open, 1 covered).
engine::GameObject* AddFader(float startRange = 0);
// The scene's GameManager.
GameManager* AddGameManager();

}  // namespace game
