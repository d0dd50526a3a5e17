#pragma once
// What the title adds around its buttons: the logo screen shown once per run, the intro of a new
// game, and whether an interrupted chapter can be continued.

#include <string>

namespace engine {
class GameObject;
}

struct Storage;

namespace game {

inline constexpr const char* kLogoCanvasName = "LogoCanvas";
inline constexpr const char* kIntroName = "Intro";
inline constexpr float kLogoSeconds = 2.0f;
inline constexpr float kIntroSeconds = 8.0f;

// The logo over the whole title, gone after kLogoSeconds or at a tap or Back; a TitleManager on
// the title hides it from the start after the first title of a run.
engine::GameObject* AddLogoScreen();

// A first play is one where neither the tutorial nor any chapter has been finished: "开始游戏"
// then plays the intro into the tutorial, the story's entry.
bool IsFirstPlay(const Storage& storage);

// Covers the title with the intro; when it has played (or is tapped past), the story starts from
// its beginning.
engine::GameObject* ShowIntro();

// The scenario engine kept an automatic save of a chapter left unfinished.
bool HasContinue();

}  // namespace game
