#pragma once
// Frame time as the game reads it. The runtime writes these at the start of every frame.

namespace engine {

class Time {
public:
    // Seconds of the last frame, scaled by timeScale.
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    // Scaled game time since start-up, at the start of this frame.
    static double time() { return time_; }
    static double unscaledTime() { return unscaledTime_; }
    // Wall-clock seconds since start-up on the real clock; equals unscaledTime on the fixed clock.
    static double realtimeSinceStartup();
    static float timeScale() { return timeScale_; }
    static void timeScale(float value) { timeScale_ = value < 0 ? 0 : value; }
    static int frameCount() { return frameCount_; }

private:
    friend class Runtime;
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline float timeScale_ = 1;
    static inline int frameCount_ = 0;
};

}  // namespace engine
