#pragma once
// The game window. Frames are drawn at the window's pixel size and then shown: from memory through
// a hardware SDL renderer with vsync when the machine has a GPU, else straight into the window's
// own surface, of which only the parts that changed are sent (the window loop then caps the
// frame rate at 60 Hz). On a machine without
// a GPU an OpenGL renderer would be Mesa's software one, whose start-up alone costs more than a
// tenth of a second and which adds nothing to frames that are already drawn.
//
// It opens at a size that fits the display, 540 x 960 when there is room, and can be resized
// freely; the canvases keep their design aspect inside it with black bars.

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/render/RenderTarget.h"
#include "platform/render/SdlDeleter.h"

namespace render {

class WindowTarget : public RenderTarget {
public:
    enum class Presenter {
        Automatic,  // hardware when a GPU is there; $VELMIRA_RENDERER=hardware|software overrides
        Hardware,   // an accelerated SDL renderer, falling back to the window surface
        Software,   // the window surface
    };
    struct Options {
        std::string title = "Velmira";
        int width = 0;  // 0: fit the display
        int height = 0;
        Presenter presenter = Presenter::Automatic;
        bool vsync = true;
        bool hidden = false;  // never shown (Show does nothing); frames are presented all the same
    };

    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;
    static constexpr int kMinimumWidth = 180;
    static constexpr int kMinimumHeight = 320;

    // Throws std::runtime_error with SDL's reason when no window can open.
    WindowTarget();
    explicit WindowTarget(const Options& options);
    ~WindowTarget() override;
    WindowTarget(const WindowTarget&) = delete;
    WindowTarget& operator=(const WindowTarget&) = delete;

    // The opening size for a display whose usable area is `usable`: the default when it fits in
    // nine tenths of it, else as large as fits, with the default's aspect.
    static SDL_Point FitToDisplay(const SDL_Rect& usable);
    // Sets what the window system's libraries should read from the environment; call it before
    // any other thread starts, since it may set variables. The game takes no typed text, so X's
    // compose table for the locale (parsed when SDL opens the input method: about 15 ms of the
    // window's start) is swapped for an empty one, unless the player names one.
    static void PrepareProcess();

    SDL_Surface* frame() const override { return frame_ ? frame_.get() : surface_; }
    SDL_Point outputSize() const override;
    bool Sync() override;
    void Present(bool changed, const std::vector<SDL_Rect>& damage) override;
    std::string Describe() const override;

    SDL_Window* window() const { return window_.get(); }
    Uint32 windowId() const { return SDL_GetWindowID(window_.get()); }
    // Size in window units (what mouse positions are measured in).
    SDL_Point windowSize() const;
    void Resize(int width, int height);
    // The window system lost what the window showed; the next Present shows the frame again.
    void Exposed() { exposed_ = true; }
    // The window opens unmapped, so that nothing shows before there is a frame worth seeing;
    // frames presented until then are kept back. After Show, the next Present maps the window
    // and sends it the frame.
    void Show();
    bool shown() const { return shown_; }
    bool vsync() const { return vsync_; }
    bool accelerated() const { return renderer_ != nullptr; }
    // "opengl", "opengles2" ... or "window surface".
    const std::string& presenterName() const { return presenterName_; }
    // A mouse position in window units to output pixels.
    SDL_FPoint ToPixels(float x, float y) const;

private:
    // The software path: the frame into the window's surface, `damage` only (empty: all of it).
    void SendSurface(const std::vector<SDL_Rect>& damage);

    bool videoStarted_ = false;
    SdlPtr<SDL_Window> window_;
    SdlPtr<SDL_Renderer> renderer_;  // nullptr: shown through the window surface
    SurfacePtr frame_;  // drawn into when the window's surface cannot be (or with a renderer)
    SDL_Surface* surface_ = nullptr;  // the window's own surface, drawn into directly (SDL's)
    SDL_Point surfaceSize_{0, 0};
    TexturePtr texture_;  // the frame on its way to the screen (hardware)
    bool vsync_ = false;
    bool exposed_ = true;
    bool shown_ = false;
    bool showing_ = false;  // shown with the next Present
    bool neverShow_ = false;
    std::string presenterName_;
};

}  // namespace render
