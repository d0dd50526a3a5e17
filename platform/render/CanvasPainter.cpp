#include "platform/render/CanvasPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace render {

namespace {

int Round(float v) { return static_cast<int>(std::lround(v)); }

// Rounding both edges (not the origin and the size) keeps neighbours exactly edge to edge.
SDL_Rect Edges(float x0, float y0, float x1, float y1) {
    const int l = Round(x0), t = Round(y0), r = Round(x1), b = Round(y1);
    return {l, t, r - l, b - t};
}

}  // namespace

CanvasPainter::CanvasPainter(SDL_Renderer* renderer, FontLocator::Face font)
    : renderer_(renderer), text_(renderer, std::move(font)), textures_(renderer), covers_(renderer) {}

void CanvasPainter::Paint(const std::vector<ui::DrawItem>& items) {
    scale_ = ui::Canvas::ScaleFactor();
    viewport_ = ui::Canvas::ScreenViewport();
    clip_ = {0, 0, -1, -1};
    for (const ui::DrawItem& item : items) PaintItem(item);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void CanvasPainter::EndFrame() {
    text_.EndFrame();
    textures_.EndFrame();
    covers_.EndFrame();
}

bool CanvasPainter::SetClip(const ui::Rect& designClip) {
    const ui::Rect c = ui::Rect::Intersect(designClip, ui::Canvas::DesignRect());
    const SDL_Rect r = Edges(viewport_.x + c.xMin() * scale_, viewport_.y + c.yMin() * scale_,
                             viewport_.x + c.xMax() * scale_, viewport_.y + c.yMax() * scale_);
    if (r.w <= 0 || r.h <= 0) return false;
    if (r.x != clip_.x || r.y != clip_.y || r.w != clip_.w || r.h != clip_.h) {
        SDL_RenderSetClipRect(renderer_, &r);
        clip_ = r;
    }
    return true;
}

void CanvasPainter::PaintItem(const ui::DrawItem& item) {
    if (ui::Color::ToByte(item.color.a) == 0) return;
    if (!SetClip(item.clip)) return;
    const ui::Rect& d = item.rect;
    const SDL_Rect screen = Edges(viewport_.x + d.xMin() * scale_, viewport_.y + d.yMin() * scale_,
                                  viewport_.x + d.xMax() * scale_, viewport_.y + d.yMax() * scale_);

    if (item.material && CutoutCover::IsCutout(*item.material)) {
        PaintCover(item, screen);
        return;
    }
    switch (item.kind) {
        case ui::GraphicKind::Text: PaintText(item, screen); return;
        case ui::GraphicKind::Image: {
            const auto& sprite = item.image->sprite();
            if (!sprite || !sprite->texture()) break;
            const TextureCache::Upload up = textures_.Get(sprite->texture());
            if (!up.texture) return;
            const ui::Rect& sr = sprite->rect();
            const SDL_Rect source = Edges(sr.xMin(), sr.yMin(), sr.xMax(), sr.yMax());
            CopyTexture(up.texture, up.opaque, &source, screen, item.color);
            return;
        }
        case ui::GraphicKind::RawImage: {
            const auto& picture = item.rawImage->texture();
            if (!picture) break;
            const TextureCache::Upload up = textures_.Get(picture);
            if (!up.texture) return;
            const ui::Rect uv = ui::Rect::Intersect(item.rawImage->uvRect(), {0, 0, 1, 1});
            const auto w = static_cast<float>(picture->width());
            const auto h = static_cast<float>(picture->height());
            const SDL_Rect source = Edges(uv.xMin() * w, uv.yMin() * h, uv.xMax() * w, uv.yMax() * h);
            if (source.w <= 0 || source.h <= 0) return;
            CopyTexture(up.texture, up.opaque, &source, screen, item.color);
            return;
        }
        case ui::GraphicKind::Shape: break;
    }
    // Shapes, and pictures with nothing to show, are plain rectangles of their colour.
    FillRect(screen, item.color);
}

void CanvasPainter::PaintText(const ui::DrawItem& item, const SDL_Rect&) {
    const ui::Text& t = *item.text;
    if (t.text().empty()) return;
    // Layout happens at the widget's own size; a scale on it or above it (a pop-in animation)
    // stretches the finished block instead of re-laying the text out every frame.
    const ui::Rect local = t.rectTransform()->rect();
    const float sx = local.width > 0 ? item.rect.width / local.width : 1.0f;
    const float sy = local.height > 0 ? item.rect.height / local.height : 1.0f;

    TextRenderer::Request r;
    r.text = t.text();
    r.pixelSize = std::max(1, Round(static_cast<float>(t.fontSize()) * scale_));
    r.style = t.fontStyle();
    r.alignment = t.alignment();
    r.horizontalOverflow = t.horizontalOverflow();
    r.verticalOverflow = t.verticalOverflow();
    r.lineSpacing = t.lineSpacing();
    r.boxWidth = std::max(0, Round(local.width * scale_));
    r.boxHeight = std::max(0, Round(local.height * scale_));
    const TextRenderer::Block b = text_.Get(r);
    if (!b.texture) return;

    const float left = viewport_.x + item.rect.xMin() * scale_ + static_cast<float>(b.x) * sx;
    const float top = viewport_.y + item.rect.yMin() * scale_ + static_cast<float>(b.y) * sy;
    const SDL_Rect dst = Edges(left, top, left + static_cast<float>(b.width) * sx, top + static_cast<float>(b.height) * sy);
    CopyTexture(b.texture, false, nullptr, dst, item.color);
}

void CanvasPainter::PaintCover(const ui::DrawItem& item, const SDL_Rect& screen) {
    const ui::Material& m = *item.material;
    ui::Color color = item.color;
    if (m.HasProperty(CutoutCover::kColor)) color = color * m.GetColor(CutoutCover::kColor);
    const CutoutCover::Cover cover = covers_.Get(m.GetTexture(CutoutCover::kMaskTex), m.GetFloat(CutoutCover::kRange));
    switch (cover.coverage) {
        case CutoutCover::Coverage::None: return;
        case CutoutCover::Coverage::Full: FillRect(screen, color); return;
        case CutoutCover::Coverage::Masked: CopyTexture(cover.texture, false, nullptr, screen, color); return;
    }
}

void CanvasPainter::FillRect(const SDL_Rect& rect, const ui::Color& color) {
    if (rect.w <= 0 || rect.h <= 0) return;
    const Uint8 a = ui::Color::ToByte(color.a);
    if (a == 0) return;
    SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, ui::Color::ToByte(color.r), ui::Color::ToByte(color.g),
                           ui::Color::ToByte(color.b), a);
    SDL_RenderFillRect(renderer_, &rect);
}

void CanvasPainter::CopyTexture(SDL_Texture* texture, bool opaque, const SDL_Rect* source, const SDL_Rect& rect,
                                const ui::Color& color) {
    if (rect.w <= 0 || rect.h <= 0) return;
    const Uint8 a = ui::Color::ToByte(color.a);
    if (a == 0) return;
    // An opaque picture drawn at full alpha needs no blending, which the software renderer does
    // several times faster.
    SDL_SetTextureBlendMode(texture, opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, ui::Color::ToByte(color.r), ui::Color::ToByte(color.g), ui::Color::ToByte(color.b));
    SDL_SetTextureAlphaMod(texture, a);
    SDL_RenderCopy(renderer_, texture, source, &rect);
}

}  // namespace render
