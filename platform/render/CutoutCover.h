#pragma once
// The fader's cut-out cover. A graphic whose material has "_MaskTex", "_Color" and "_Range" is a
// cover of its colour (times "_Color") over its rectangle, with holes cut where the mask is
// darker than the range allows: with "_Range" 1 nothing of the cover shows, with 0 all of it, and
// in between a mask pixel is covered when its grey level is at or above the range. As the range
// falls the cover grows from the mask's light areas into its dark ones, so a fade reads as a
// wipe in the mask's shape. Without a mask the cover is whole whenever the range is below 1.
//
// The holes are cut into a coverage mask of the mask's size, rebuilt only when the mask or the
// grey level the range falls on changes.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/Texture2D.h"
#include "platform/render/Raster.h"
#include "platform/ui/Material.h"

namespace render {

class CutoutCover {
public:
    static constexpr const char* kShaderName = "UI/Cutout";
    static constexpr const char* kMaskTex = "_MaskTex";
    static constexpr const char* kColor = "_Color";
    static constexpr const char* kRange = "_Range";

    // The cut-out shader by name, or any material that sets a range.
    static bool IsCutout(const ui::Material& material);
    // Grey levels (0..255) at or above this are covered: 0 covers everything, 256 nothing.
    static int Threshold(float range);
    static std::uint8_t GreyLevel(const engine::Texture2D::Color32& c);

    enum class Coverage { None, Full, Masked };
    struct Cover {
        Coverage coverage = Coverage::None;
        const Raster::Mask* mask = nullptr;  // Masked only: 255 where covered, 0 in the holes
    };
    struct Stats {
        std::uint64_t rebuilds = 0;
    };

    Cover Get(const std::shared_ptr<engine::Texture2D>& mask, float range);
    void EndFrame();
    Stats stats() const { return {rebuilds_}; }

private:
    struct Entry {
        std::weak_ptr<engine::Texture2D> owner;
        std::uint32_t version = 0;
        std::vector<std::uint8_t> grey;
        int threshold = -1;
        Raster::Mask holes;
    };

    std::unordered_map<const engine::Texture2D*, Entry> entries_;
    std::uint64_t rebuilds_ = 0;
};

}  // namespace render
