/*
 * Owns one in-memory SDL surface as the frame; construction and resizing share a single path that
 * checks the size before replacing the surface, so a rejected size leaves the current frame
 * untouched.
 */
#include "platform/render/OffscreenTarget.h"

#include <stdexcept>
#include <string>

namespace render {

OffscreenTarget::OffscreenTarget(int width, int height) { Resize(width, height); }

void OffscreenTarget::Resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("an off-screen frame needs a positive size, not " +
                                    std::to_string(width) + "x" + std::to_string(height));
    }
    // This format has 32-bit pixels with red at bit 16, as Raster::Bind requires. Replacing the
    // surface invalidates the pixel pointer a bound Raster holds, so bind it again after a resize.
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
    if (!surface_)
        throw std::runtime_error(std::string("cannot make the off-screen frame: ") +
                                 SDL_GetError());
}

std::string OffscreenTarget::Describe() const {
    return "off-screen " + std::to_string(surface_->w) + "x" + std::to_string(surface_->h);
}

}  // namespace render
