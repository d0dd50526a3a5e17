#pragma once
// A frame in memory: no display, no X server and no video driver needed. Tests, the headless
// driver and screenshots use it.

#include <SDL.h>

#include "platform/render/RenderTarget.h"
#include "platform/render/SdlDeleter.h"

namespace render {

class OffscreenTarget : public RenderTarget {
public:
    // Throws std::invalid_argument for a size that is not positive.
    OffscreenTarget(int width, int height);

    SDL_Surface* frame() const override { return surface_.get(); }
    SDL_Point outputSize() const override { return {surface_->w, surface_->h}; }
    void Present(bool, const std::vector<SDL_Rect>&) override {}
    std::string Describe() const override;

    // A new, empty frame of another size.
    void Resize(int width, int height);

private:
    SurfacePtr surface_;
};

}  // namespace render
