#pragma once
// Draws the widget tree's draw list onto an SDL renderer. The design area maps onto the output as
// the canvases lay it out (Canvas::ScreenViewport for the current ui::Screen size); every item is
// clipped to its clip rectangle, so nothing lands in the letterbox bars.
//
// The same painter serves the window and the off-screen surface: only the SDL_Renderer differs.

#include <SDL.h>

#include <vector>

#include "platform/render/CutoutCover.h"
#include "platform/render/FontLocator.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/TextureCache.h"
#include "platform/ui/DrawList.h"

namespace render {

class CanvasPainter {
public:
    CanvasPainter(SDL_Renderer* renderer, FontLocator::Face font);

    void Paint(const std::vector<ui::DrawItem>& items);
    // Lets the caches release what is no longer drawn.
    void EndFrame();

    TextRenderer& text() { return text_; }
    TextureCache& textures() { return textures_; }
    CutoutCover& covers() { return covers_; }

private:
    void PaintItem(const ui::DrawItem& item);
    void PaintText(const ui::DrawItem& item, const SDL_Rect& screen);
    void PaintCover(const ui::DrawItem& item, const SDL_Rect& screen);
    void FillRect(const SDL_Rect& rect, const ui::Color& color);
    void CopyTexture(SDL_Texture* texture, bool opaque, const SDL_Rect* source, const SDL_Rect& rect,
                     const ui::Color& color);
    bool SetClip(const ui::Rect& designClip);

    SDL_Renderer* renderer_;
    TextRenderer text_;
    TextureCache textures_;
    CutoutCover covers_;
    float scale_ = 1;
    ui::Rect viewport_;
    SDL_Rect clip_{0, 0, 0, 0};
};

}  // namespace render
