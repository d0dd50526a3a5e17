#pragma once
// Brings the framework's services up and pauses or resumes the game as a whole: while paused,
// game time stands still and the audio layer is told to hold its sounds. Class-wide state only.

namespace com::quennel::lumora {

class LumoraSystem {
public:
    // Starts the tracker plug-in.
    static void InitAllSystem();

    // true: sends PAUSE_GAME on the audio layer, keeps the engine's time scale and sets it to 0.
    // false: puts the kept time scale back and sends LIVE_GAME. A second pause before the resume
    // keeps the time scale saved by the first, so the resume restores the game's own speed
    // rather than the 0 of the pause.
    static void SetGamePauseActive(bool pause);
    static bool IsGamePause() { return isGamePause; }

private:
    static inline bool isGamePause = false;
    static inline float timeScale = 1.0f;
};

}  // namespace com::quennel::lumora
