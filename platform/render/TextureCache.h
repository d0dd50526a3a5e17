#pragma once
// Drawable copies of engine pictures (premultiplied for the raster), converted once per picture
// and again only when the picture's version changes. A picture is known by its identity (the
// shared object it lives in), not its address, so a new picture that happens to reuse a freed
// one's memory is converted afresh. Copies of pictures that no longer exist are released at the
// end of the frame. A picture that can decode its pixels again (one read from a file) frees its
// own decoded copy once converted, so a drawn picture is in memory once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/engine/Texture2D.h"
#include "platform/render/Raster.h"

namespace render {

class TextureCache {
public:
    struct Stats {
        std::uint64_t uploads = 0;
        std::size_t cached = 0;
        std::size_t bytes = 0;
    };

    // nullptr for an empty picture. `eighths` below 8 says the picture is drawn that many eighths
    // of its size or smaller: an opaque JPEG's copy may then be decoded that much smaller (its
    // sourceWidth / sourceHeight then say the picture's own size); it is decoded again, larger,
    // when a later draw needs more.
    const Raster::Image* Get(const std::shared_ptr<engine::Texture2D>& picture, int eighths = 8);
    void EndFrame();
    // Drops the copies of pictures that no longer exist, now rather than at the end of the next
    // painted frame: a scene that unloads lets go of its pictures before the next one decodes.
    void ReleaseExpired();
    Stats stats() const;

private:
    struct Entry {
        std::weak_ptr<engine::Texture2D> owner;
        std::uint32_t version = 0;
        int eighths = 8;  // of the picture's size its copy holds
        Raster::Image image;
    };

    std::unordered_map<const engine::Texture2D*, Entry> entries_;
    std::uint64_t uploads_ = 0;
};

}  // namespace render
