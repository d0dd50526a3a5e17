#pragma once
// The reader-facing switches of the scenario engine: the custom input trigger the game raises to
// release "@waitinput", skip and auto modes, and the text speed. Owned by the engine; the views
// read and change it.

#include "platform/scenario/TextPlayback.h"

namespace scenario {

class ScenarioUiManager {
public:
    // Raised by the game, released by the script step that waits for it, and cleared by the
    // engine at the end of every frame.
    bool IsInputTrigCustom() const { return inputTrigCustom_; }
    void IsInputTrigCustom(bool value) { inputTrigCustom_ = value; }

    SkipMode skip() const { return playback_->skip(); }
    void skip(SkipMode mode) { playback_->skip(mode); }
    bool autoMode() const { return playback_->autoMode(); }
    void autoMode(bool on) { playback_->autoMode(on); }
    // Characters per second; 0 shows each segment at once.
    float textSpeed() const { return playback_->settings().charsPerSecond; }

    explicit ScenarioUiManager(TextPlayback& playback) : playback_(&playback) {}

private:
    bool inputTrigCustom_ = false;
    TextPlayback* playback_;
};

}  // namespace scenario
