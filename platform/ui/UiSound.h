#pragma once
// The interface's own short sounds — a click, a banner's sting, an unlock — from
// Resources/Sounds/<name>, played once on the process's audio backend without an object to carry
// them, so they finish even when the click that caused them closes the screen. A sound the assets
// lack is skipped without a word: screens built in tests without the game's assets stay quiet.

#include <string>

namespace ui {

class AudioSource;

void PlayUiSound(const std::string& name, float volume = 1.0f);

// A screen's own music: the scenario pack's track Resources/Scenario/Bgm/<name>, looped on a new
// object of the scene being built, so it plays while the screen (and what is added over it) is
// up and stops when the screen's scene goes. Nothing, and nullptr, when the assets lack it.
AudioSource* PlaySceneMusic(const std::string& name);

}  // namespace ui
