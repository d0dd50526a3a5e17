#pragma once
// The game window: a hardware renderer when the machine has one (vsync on), the software
// renderer otherwise (the window loop then caps the frame rate). It opens at a size that fits the
// display, 540 x 960 when there is room, and can be resized freely; the canvases keep their
// design aspect inside it with black bars.

#include <SDL.h>

#include <string>

#include "platform/render/RenderTarget.h"
#include "platform/render/SdlDeleter.h"

namespace render {

class WindowTarget : public RenderTarget {
public:
    struct Options {
        std::string title = "Velmira";
        int width = 0;  // 0: fit the display
        int height = 0;
        bool software = false;  // never ask for a hardware renderer
        bool vsync = true;
        bool hidden = false;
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

    SDL_Renderer* renderer() const override { return renderer_.get(); }
    SDL_Point outputSize() const override;
    void Present() override;
    bool keepsFrameAfterPresent() const override { return false; }
    std::string Describe() const override;

    SDL_Window* window() const { return window_.get(); }
    Uint32 windowId() const { return SDL_GetWindowID(window_.get()); }
    // Size in window units (what mouse positions are measured in).
    SDL_Point windowSize() const;
    void Resize(int width, int height);
    bool vsync() const { return vsync_; }
    bool accelerated() const { return accelerated_; }
    const std::string& rendererName() const { return rendererName_; }
    // A mouse position in window units to output pixels.
    SDL_FPoint ToPixels(float x, float y) const;

private:
    bool videoStarted_ = false;
    SdlPtr<SDL_Window> window_;
    SdlPtr<SDL_Renderer> renderer_;
    bool vsync_ = false;
    bool accelerated_ = false;
    std::string rendererName_;
};

}  // namespace render
