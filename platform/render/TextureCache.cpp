#include "platform/render/TextureCache.h"

#include <stdexcept>
#include <string>

namespace render {

namespace {

bool SameOwner(const std::weak_ptr<engine::Texture2D>& a, const std::shared_ptr<engine::Texture2D>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

TextureCache::Upload TextureCache::Get(const std::shared_ptr<engine::Texture2D>& picture) {
    if (!picture || picture->width() <= 0 || picture->height() <= 0) return {};
    const engine::Texture2D* key = picture.get();
    auto it = entries_.find(key);
    if (it != entries_.end() && SameOwner(it->second.owner, picture) && it->second.version == picture->version()) {
        return {it->second.texture.get(), it->second.opaque};
    }
    if (it == entries_.end() || !SameOwner(it->second.owner, picture)) {
        if (it != entries_.end()) entries_.erase(it);
        it = entries_.emplace(key, Entry{}).first;
        it->second.owner = picture;
    }
    Entry& e = it->second;
    const int w = picture->width();
    const int h = picture->height();
    if (!e.texture || e.width != w || e.height != h) {
        // ARGB8888 is what both the software and the GL renderers blit fastest.
        e.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h));
        if (!e.texture) {
            entries_.erase(it);
            throw std::runtime_error("cannot upload the picture \"" + picture->name() + "\": " + SDL_GetError());
        }
        SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.texture.get(), SDL_ScaleModeLinear);
        e.width = w;
        e.height = h;
    }
    const auto& rgba = picture->pixels();
    scratch_.resize(rgba.size());
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, SDL_PIXELFORMAT_ARGB8888, scratch_.data(), w * 4);
    SDL_UpdateTexture(e.texture.get(), nullptr, scratch_.data(), w * 4);
    e.opaque = true;
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 255) {
            e.opaque = false;
            break;
        }
    }
    e.version = picture->version();
    ++uploads_;
    return {e.texture.get(), e.opaque};
}

void TextureCache::EndFrame() {
    std::erase_if(entries_, [](const auto& kv) { return kv.second.owner.expired(); });
}

TextureCache::Stats TextureCache::stats() const {
    Stats s;
    s.uploads = uploads_;
    s.cached = entries_.size();
    for (const auto& [k, e] : entries_) s.bytes += static_cast<std::size_t>(e.width) * static_cast<std::size_t>(e.height) * 4;
    return s;
}

}  // namespace render
