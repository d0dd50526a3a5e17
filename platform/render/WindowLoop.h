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
// capped too, since vsync stops pacing when nothing is shown.

#include <SDL.h>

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

private:
    int FingerIdOf(SDL_FingerID finger, bool add);
    void HandleWindowEvent(const SDL_WindowEvent& e);

    engine::Runtime& runtime_;
    Renderer& renderer_;
    WindowTarget& window_;
    std::map<SDL_FingerID, int> fingers_;
    bool focused_ = true;
    bool minimised_ = false;
};

}  // namespace render
