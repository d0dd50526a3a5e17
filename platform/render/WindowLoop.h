#pragma once
// The interactive main loop: SDL events become the game's input and lifecycle reports, and the
// runtime steps on the real clock until the game quits.
//
//   mouse and touch    -> ui::Input (output pixels; the widgets read design coordinates)
//   focus gained/lost  -> Application::ReportFocus(true/false)
//   minimised/restored -> Application::ReportPause(true/false)
//   window closed      -> Application::ReportQuit()
//
// Frames follow vsync when the window's renderer has it, else a 60 Hz cap; a minimised window is
// capped too, since vsync stops pacing when nothing is shown. A frame that painted nothing new
// while nothing waits on time makes the loop block until an event, work posted from another
// thread, or the next timed wait comes due; so does a hidden window or a paused app, which paint
// nothing.

#include <SDL.h>

#include <cstdint>
#include <map>

namespace engine {
class Runtime;
}

namespace render {

class Renderer;
class WindowTarget;

class WindowLoop {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    // `renderer` must draw into a window; throws std::invalid_argument otherwise.
    WindowLoop(engine::Runtime& runtime, Renderer& renderer);

    // One SDL event into the game. Events of other windows are ignored.
    void HandleEvent(const SDL_Event& event);
    // Every event waiting in SDL's queue.
    void PumpEvents();
    // Steps frames until the runtime has quit; returns the process exit code (0).
    int Run();
    // Seconds the loop may wait for an event after the frame just stepped (infinity: until one
    // comes); 0 while something changes on screen or waits on the next frame.
    double IdleSeconds() const;

private:
    int FingerIdOf(SDL_FingerID finger, bool add);
    void HandleWindowEvent(const SDL_WindowEvent& e);

    engine::Runtime& runtime_;
    Renderer& renderer_;
    WindowTarget& window_;
    std::map<SDL_FingerID, int> fingers_;
    bool focused_ = true;
    bool minimised_ = false;
    std::uint64_t paintedBefore_ = 0;
};

}  // namespace render
