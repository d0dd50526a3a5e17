#pragma once
// A software renderer drawing into a surface in memory: no display, no X server and no video
// driver needed. Tests, the headless driver and screenshots use it.

#include <SDL.h>

#include "platform/render/RenderTarget.h"
#include "platform/render/SdlDeleter.h"

namespace render {

class OffscreenTarget : public RenderTarget {
public:
    // Throws std::runtime_error when the surface or its renderer cannot be made.
    OffscreenTarget(int width, int height);

    SDL_Renderer* renderer() const override { return renderer_.get(); }
    SDL_Point outputSize() const override { return {surface_->w, surface_->h}; }
    void Present() override {}
    bool keepsFrameAfterPresent() const override { return true; }
    std::string Describe() const override;

    // A new surface of another size; the renderer and everything it holds are made anew, so the
    // caller must drop textures made for the old one.
    void Resize(int width, int height);
    SDL_Surface* surface() const { return surface_.get(); }

private:
    SurfacePtr surface_;
    SdlPtr<SDL_Renderer> renderer_;
};

}  // namespace render
