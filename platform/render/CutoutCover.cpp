#include "platform/render/CutoutCover.h"

#include <algorithm>
#include <cmath>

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
    const bool same = it != entries_.end() && !it->second.owner.owner_before(mask) &&
                      !mask.owner_before(it->second.owner);
    if (!same) {
        if (it != entries_.end()) entries_.erase(it);
        it = entries_.emplace(mask.get(), Entry{}).first;
        it->second.owner = mask;
        it->second.version = mask->version() + 1;  // forces the grey levels below
    }
    Entry& e = it->second;
    if (e.version != mask->version()) {
        const auto& px = mask->pixels();
        e.grey.resize(static_cast<std::size_t>(mask->width()) *
                      static_cast<std::size_t>(mask->height()));
        for (std::size_t i = 0; i < e.grey.size(); ++i) {
            e.grey[i] = GreyLevel({px[i * 4], px[i * 4 + 1], px[i * 4 + 2], px[i * 4 + 3]});
        }
        e.holes.width = mask->width();
        e.holes.height = mask->height();
        e.holes.coverage.resize(e.grey.size());
        e.version = mask->version();
        e.threshold = -1;
    }
    if (e.threshold != threshold) {
        const auto t = static_cast<std::uint8_t>(threshold);
        for (std::size_t i = 0; i < e.grey.size(); ++i)
            e.holes.coverage[i] = e.grey[i] >= t ? 255 : 0;
        e.threshold = threshold;
        ++rebuilds_;
    }
    return {Coverage::Masked, &e.holes};
}

void CutoutCover::EndFrame() {
    std::erase_if(entries_, [](const auto& kv) { return kv.second.owner.expired(); });
}

}  // namespace render
