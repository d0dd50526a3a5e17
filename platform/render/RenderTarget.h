#pragma once
// Where frames go: a window or an off-screen surface. Both hand the drawing code the same kind of
// frame, a 32-bit XRGB surface of the output size, so both share one drawing path and a
// screenshot shows exactly what the window shows.

#include <SDL.h>

#include <string>
#include <vector>

namespace render {

class RenderTarget {
public:
    virtual ~RenderTarget() = default;

    // The frame drawn into; it keeps its pixels until drawn over.
    virtual SDL_Surface* frame() const = 0;
    // Output size in pixels (the drawable size of a window, which may exceed its size in window
    // units on a high-density display).
    virtual SDL_Point outputSize() const = 0;
    // Makes the frame match the output size again after a resize; true when it was made anew
    // (and so holds nothing).
    virtual bool Sync() { return false; }
    // Shows the frame; `changed` is false when it holds what was shown last time, `damage` the
    // rectangles that changed since (empty: the whole frame may have).
    virtual void Present(bool changed, const std::vector<SDL_Rect>& damage) = 0;
    // "off-screen 640x1136", "window (opengl, vsync) 540x960", for logs.
    virtual std::string Describe() const = 0;
};

}  // namespace render
