#include "platform/render/TextureCache.h"

namespace render {

namespace {

bool SameOwner(const std::weak_ptr<engine::Texture2D>& a,
               const std::shared_ptr<engine::Texture2D>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

const Raster::Image* TextureCache::Get(const std::shared_ptr<engine::Texture2D>& picture,
                                       int eighths) {
    if (!picture || picture->width() <= 0 || picture->height() <= 0) return nullptr;
    auto it = entries_.find(picture.get());
    if (it != entries_.end() && SameOwner(it->second.owner, picture)) {
        if (it->second.version == picture->version() && it->second.eighths >= eighths)
            return &it->second.image;
    } else {
        if (it != entries_.end()) entries_.erase(it);
        it = entries_.emplace(picture.get(), Entry{}).first;
        it->second.owner = picture;
    }
    // Copies of pictures that are gone go before a new one is made: a screen changing within a
    // frame holds one screen's pictures at a time, not both.
    std::erase_if(entries_, [&](const auto& kv) {
        return kv.first != picture.get() && kv.second.owner.expired();
    });
    Entry& entry = it->second;
    // An opaque picture from a file goes straight into its drawable form.
    int width = 0, height = 0;
    if (picture->TakeOpaqueWords(entry.image.pixels, eighths, width, height)) {
        const bool whole = width == picture->width() && height == picture->height();
        entry.image.width = width;
        entry.image.height = height;
        entry.image.sourceWidth = whole ? 0 : picture->width();
        entry.image.sourceHeight = whole ? 0 : picture->height();
        entry.image.opaque = true;
        entry.eighths = whole ? 8 : eighths;
        entry.version = picture->version();
        ++uploads_;
        return &entry.image;
    }
    const auto expected = static_cast<std::size_t>(picture->width()) *
                          static_cast<std::size_t>(picture->height()) * 4;
    const auto& pixels = picture->pixels();
    if (pixels.size() != expected) {
        entries_.erase(it);
        return nullptr;
    }
    entry.image.Assign(picture->width(), picture->height(), pixels.data());
    entry.version = picture->version();
    entry.eighths = 8;
    ++uploads_;
    // The drawable copy is all a frame needs; a picture that can decode its pixels again need not
    // keep a second copy of them.
    picture->ReleasePixels();
    return &entry.image;
}

void TextureCache::EndFrame() { ReleaseExpired(); }

void TextureCache::ReleaseExpired() {
    std::erase_if(entries_, [](const auto& kv) { return kv.second.owner.expired(); });
}

TextureCache::Stats TextureCache::stats() const {
    Stats s;
    s.uploads = uploads_;
    s.cached = entries_.size();
    for (const auto& kv : entries_) s.bytes += kv.second.image.pixels.size() * 4;
    return s;
}

}  // namespace render
