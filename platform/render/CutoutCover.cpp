#include "platform/render/CutoutCover.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace render {

bool CutoutCover::IsCutout(const ui::Material& material) {
    return material.shaderName() == kShaderName || material.HasProperty(kRange);
}

int CutoutCover::Threshold(float range) {
    // Grey g (of 256 levels) is covered when its level's centre, (g + 0.5) / 256, reaches the
    // range: 0 covers even black, 1 leaves even white open.
    const float t = std::ceil(range * 256.0f - 0.5f);
    if (!(t > 0)) return 0;
    return t >= 256 ? 256 : static_cast<int>(t);
}

std::uint8_t CutoutCover::GreyLevel(const engine::Texture2D::Color32& c) {
    // Rec. 601 luma in fixed point; the weights sum to 256 so white stays 255.
    return static_cast<std::uint8_t>((77u * c.r + 150u * c.g + 29u * c.b) >> 8);
}

CutoutCover::Cover CutoutCover::Get(const std::shared_ptr<engine::Texture2D>& mask, float range) {
    const int threshold = Threshold(range);
    if (threshold >= 256) return {Coverage::None, nullptr};
    if (threshold == 0) return {Coverage::Full, nullptr};
    if (!mask || mask->width() <= 0 || mask->height() <= 0) {
        // No mask reads as all white: covered until the range reaches white's level.
        return {Coverage::Full, nullptr};
    }

    auto it = entries_.find(mask.get());
    const bool same = it != entries_.end() && !it->second.owner.owner_before(mask) && !mask.owner_before(it->second.owner);
    if (!same) {
        if (it != entries_.end()) entries_.erase(it);
        it = entries_.emplace(mask.get(), Entry{}).first;
        it->second.owner = mask;
        it->second.version = mask->version() + 1;  // forces the grey levels below
    }
    Entry& e = it->second;
    if (e.version != mask->version()) {
        const int w = mask->width();
        const int h = mask->height();
        const auto& px = mask->pixels();
        e.grey.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (std::size_t i = 0; i < e.grey.size(); ++i) {
            e.grey[i] = GreyLevel({px[i * 4], px[i * 4 + 1], px[i * 4 + 2], px[i * 4 + 3]});
        }
        if (!e.texture || e.width != w || e.height != h) {
            e.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h));
            if (!e.texture) {
                entries_.erase(it);
                throw std::runtime_error("cannot make the cover texture: " + std::string(SDL_GetError()));
            }
            SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(e.texture.get(), SDL_ScaleModeLinear);
        }
        e.width = w;
        e.height = h;
        e.version = mask->version();
        e.threshold = -1;
    }
    if (e.threshold != threshold) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(e.texture.get(), nullptr, &pixels, &pitch) != 0) {
            throw std::runtime_error("cannot update the cover texture: " + std::string(SDL_GetError()));
        }
        const auto t = static_cast<std::uint8_t>(threshold);
        for (int y = 0; y < e.height; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
            const std::uint8_t* g = e.grey.data() + static_cast<std::size_t>(y) * e.width;
            for (int x = 0; x < e.width; ++x) row[x] = g[x] >= t ? 0xFFFFFFFFu : 0x00FFFFFFu;
        }
        SDL_UnlockTexture(e.texture.get());
        e.threshold = threshold;
        ++rebuilds_;
    }
    return {Coverage::Masked, e.texture.get()};
}

void CutoutCover::EndFrame() {
    std::erase_if(entries_, [](const auto& kv) { return kv.second.owner.expired(); });
}

}  // namespace render
