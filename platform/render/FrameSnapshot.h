#pragma once
// What the last painted frame showed, kept so that a frame showing the same is not painted again:
// a static screen then costs the walk of the widget tree and this comparison, nothing more.
//
// Everything a pixel depends on is compared: the output size, the camera fills, and per item its
// rectangles, colour, text and text settings, the picture it shows (by identity and version) and
// its material (by identity and version, with the mask picture the cover reads).

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Texture2D.h"
#include "platform/render/Raster.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Sprite.h"

namespace render {

class FrameSnapshot {
public:
    // A rectangle of the frame filled before the canvases (the cameras' clears).
    struct Fill {
        SDL_Rect rect;
        Raster::Rgba color;
    };

    // Where the drawing order of two frames parts: the last frame's items [at, at + removed) gave
    // way to this frame's [at, at + added); the items before and after are the same graphics.
    struct Splice {
        std::size_t at = 0, removed = 0, added = 0;
    };

    // True (and remembered) when this frame differs from the last one recorded. With `changed`,
    // a frame over the same size and fills as the last one gets the indices (in this frame) of
    // the items kept around the splice that differ there, and with `splice` the run of items
    // that came and went (an item shown or hidden, a row added); `splice` is left empty when the
    // frames list the same graphics. Any other change leaves `changed` empty.
    bool Update(SDL_Point size, const std::vector<Fill>& fills,
                const std::vector<ui::DrawItem>& items, std::vector<std::size_t>* changed = nullptr,
                Splice* splice = nullptr);
    // The next Update reports a change whatever it is given.
    void Invalidate() { valid_ = false; }

private:
    struct Item {
        const ui::Graphic* graphic = nullptr;
        ui::GraphicKind kind = ui::GraphicKind::Shape;
        ui::Rect rect, clip, source, local;
        ui::SpriteBorder slice;
        ui::Color color;
        std::weak_ptr<engine::Texture2D> picture;
        std::uint32_t pictureVersion = 0;
        std::weak_ptr<const ui::Material> material;
        std::uint32_t materialVersion = 0;
        std::weak_ptr<engine::Texture2D> mask;
        std::uint32_t maskVersion = 0;
        std::string text;
        int fontSize = 0;
        int textSettings = 0;
        float lineSpacing = 0;
    };

    static bool Same(const Item& kept, const ui::DrawItem& item);
    static void Record(Item& kept, const ui::DrawItem& item);

    bool valid_ = false;
    SDL_Point size_{0, 0};
    std::vector<Fill> fills_;
    std::vector<Item> items_;
};

}  // namespace render
