#pragma once
// Draws the widget tree's draw list into a frame. The design area maps onto the frame as the
// canvases lay it out (Canvas::ScreenViewport for the current ui::Screen size); every item is
// clipped to its clip rectangle, so nothing lands in the letterbox bars.
//
// The same painter and raster serve the window and the off-screen surface; the caches it keeps
// (pictures, text, cover holes) hold no renderer state, so they survive a resize.

#include <vector>

#include "platform/render/CutoutCover.h"
#include "platform/render/FontLocator.h"
#include "platform/render/Raster.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/TextureCache.h"
#include "platform/ui/DrawList.h"

namespace render {

class CanvasPainter {
public:
    explicit CanvasPainter(FontLocator::Face font);

    // Returns the index painting started from: the items before it are under an opaque cover.
    std::size_t Paint(Raster& raster, const std::vector<ui::DrawItem>& items);
    // Only the items whose extent (one per item, from Extent) meets `region`: what a part of the
    // frame drawn again needs, the raster limited to that part.
    void Paint(Raster& raster, const std::vector<ui::DrawItem>& items,
               const std::vector<SDL_Rect>& extents, const SDL_Rect& region);
    // Takes the screen's scale and viewport as they are now (Paint does it too).
    void Begin();
    // The frame pixels an item may write: its rectangle (a text: its laid-out block) within its
    // clip; empty when it draws nothing.
    SDL_Rect Extent(const ui::DrawItem& item);
    // Lets the caches release what is no longer drawn.
    void EndFrame();

    TextRenderer& text() { return text_; }
    TextureCache& textures() { return textures_; }
    CutoutCover& covers() { return covers_; }

    static Raster::Rgba ToRgba(const ui::Color& color);
    // The size a text is laid out at: its widget's own, unscaled rectangle (an object without a
    // RectTransform fills its parent, unscaled: its drawn rectangle).
    static ui::Rect LayoutRect(const ui::DrawItem& item);

private:
    // The index painting starts from for `region`: the last item that covers all of it with
    // opaque pixels (a whole picture, untranslucent), since what lies under it is never seen.
    std::size_t FirstSeen(const std::vector<ui::DrawItem>& items, const SDL_Rect& region,
                          const std::vector<SDL_Rect>* extents);
    bool Covers(const ui::DrawItem& item, const SDL_Rect& region);
    // The copy of an image item's picture for drawing it over `screen`, and the item's source
    // rectangle in that copy's pixels; nullptr when it has no picture to draw.
    const Raster::Image* PictureFor(const ui::DrawItem& item, const SDL_Rect& screen,
                                    SDL_Rect& source);
    void PaintItem(Raster& raster, const ui::DrawItem& item);
    void PaintText(Raster& raster, const ui::DrawItem& item);
    // Where a text's block lands on the frame; false when it shows nothing.
    bool TextTarget(const ui::DrawItem& item, TextRenderer::Block& block, SDL_Rect& target);
    SDL_Rect ClipPixels(const ui::Rect& designClip) const;
    void PaintSliced(Raster& raster, const ui::DrawItem& item, const Raster::Image& image,
                     const SDL_Rect& screen, Raster::Rgba color);
    void PaintCover(Raster& raster, const ui::DrawItem& item, const SDL_Rect& screen);
    bool SetClip(Raster& raster, const ui::Rect& designClip);

    TextRenderer text_;
    TextureCache textures_;
    CutoutCover covers_;
    float scale_ = 1;
    ui::Rect viewport_;
};

}  // namespace render
