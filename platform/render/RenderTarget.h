#pragma once
// Where frames are drawn: a window or an off-screen surface. The drawing code only sees the
// SDL_Renderer and the output size, so both targets share one drawing path.

#include <SDL.h>

#include <string>

namespace render {

class RenderTarget {
public:
    virtual ~RenderTarget() = default;

    virtual SDL_Renderer* renderer() const = 0;
    // Output size in pixels (the drawable size of a window, which may exceed its size in window
    // units on a high-density display).
    virtual SDL_Point outputSize() const = 0;
    // Shows the frame drawn since the last call (nothing to do off-screen).
    virtual void Present() = 0;
    // The drawn pixels survive Present (off-screen) or not (a window's back buffer).
    virtual bool keepsFrameAfterPresent() const = 0;
    // "software off-screen 640x1136", "window (opengl, vsync) 540x960", for logs.
    virtual std::string Describe() const = 0;
};

}  // namespace render
