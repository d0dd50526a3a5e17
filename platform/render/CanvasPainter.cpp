/*
 * Paints a list of UI draw items, bottom to top, into a Raster. Begin reads the canvas scale and
 * viewport, on which the conversions from design units to pixels rest. FirstSeen searches from the
 * top of the list for an item that hides everything below it, and painting starts there. PaintItem
 * then sets the item's clip and picks a way to draw: cutout cover, text, whole picture, nine
 * pieces or plain fill. Extent and Covers predict what PaintItem will write, so a change to how an
 * item is placed must be made in all three.
 */
#include "platform/render/CanvasPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"

namespace render {

namespace {

int Round(float v) { return static_cast<int>(std::lround(v)); }

// Rounding both edges (not the origin and the size) keeps neighbours exactly edge to edge.
SDL_Rect Edges(float x0, float y0, float x1, float y1) {
    // Spans 0 to 10.5 and 10.5 to 21 become 0 to 11 and 11 to 21; rounding origin and size apart
    // would end the second at 22.
    const int l = Round(x0), t = Round(y0), r = Round(x1), b = Round(y1);
    return {l, t, r - l, b - t};
}

// How many eighths of its size a picture's source is drawn at, at most, rounded up: what its copy
// needs to hold for the frame to look as it would drawn from the whole picture.
int EighthsFor(const SDL_Rect& screen, float sourceWidth, float sourceHeight) {
    if (sourceWidth <= 0 || sourceHeight <= 0) return 8;
    // The larger of the two ratios decides, so neither direction runs short of pixels. A 200x100
    // source shown at 50x40 gives 0.25 and 0.4; 0.4 * 8 = 3.2 rounds up to 4 eighths.
    const float ratio = std::max(static_cast<float>(screen.w) / sourceWidth,
                                 static_cast<float>(screen.h) / sourceHeight);
    // The small subtraction keeps float noise just above a whole number, such as 4.00001, from
    // being rounded up to 5. The clamp gives at least one eighth even for an empty target, and
    // never more than the whole picture.
    return std::clamp(static_cast<int>(std::ceil(ratio * 8 - 1e-3f)), 1, 8);
}

}  // namespace

CanvasPainter::CanvasPainter(FontLocator::Face font) : text_(std::move(font)) {}

Raster::Rgba CanvasPainter::ToRgba(const ui::Color& c) {
    return {ui::Color::ToByte(c.r), ui::Color::ToByte(c.g), ui::Color::ToByte(c.b),
            ui::Color::ToByte(c.a)};
}

ui::Rect CanvasPainter::LayoutRect(const ui::DrawItem& item) { return item.local; }

// Both Paint methods call this first. Covers, Extent and the other helpers use the stored values
// as they are, so they are right only after a Begin for the current canvas.
void CanvasPainter::Begin() {
    scale_ = ui::Canvas::ScaleFactor();
    viewport_ = ui::Canvas::ScreenViewport();
}

// Returns the index of the first item painted; those before it were skipped as hidden.
std::size_t CanvasPainter::Paint(Raster& raster, const std::vector<ui::DrawItem>& items) {
    Begin();
    const SDL_Rect all{0, 0, raster.width(), raster.height()};
    const std::size_t first = FirstSeen(items, all, nullptr);
    for (std::size_t i = first; i < items.size(); ++i) PaintItem(raster, items[i]);
    raster.Clip(nullptr);
    return first;
}

// Repaints only the items that touch the region. extents[i] must belong to items[i], and an item
// without an extent is not painted.
void CanvasPainter::Paint(Raster& raster, const std::vector<ui::DrawItem>& items,
                          const std::vector<SDL_Rect>& extents, const SDL_Rect& region) {
    Begin();
    for (std::size_t i = FirstSeen(items, region, &extents); i < items.size() && i < extents.size();
         ++i) {
        if (SDL_HasIntersection(&extents[i], &region)) PaintItem(raster, items[i]);
    }
    // PaintItem leaves the last item's clip set, so it is lifted here for whoever draws next.
    raster.Clip(nullptr);
}

// Gives the index of the topmost item that alone hides the region, or 0 when there is none and
// everything has to be painted. The walk goes from the top down because the first hit allows the
// most items to be skipped.
std::size_t CanvasPainter::FirstSeen(const std::vector<ui::DrawItem>& items, const SDL_Rect& region,
                                     const std::vector<SDL_Rect>* extents) {
    // Items are clipped to the design area, so only that part of the region needs covering: the
    // letterbox bars beside it (a fraction of a pixel, often) are the renderer's own fill.
    const SDL_Rect design = ClipPixels(ui::Canvas::DesignRect());
    SDL_Rect need;
    if (!SDL_IntersectRect(&region, &design, &need)) return 0;
    for (std::size_t i = items.size(); i-- > 0;) {
        // An item's extent holds all it may write: one that does not hold that part cannot
        // cover it (the check that needs no picture comes first).
        if (extents) {
            if (i >= extents->size()) continue;
            SDL_Rect both;
            // The overlap must equal the needed part: for a need of 100x50, an extent reaching
            // only 80 across leaves a gap and is passed over.
            if (!SDL_IntersectRect(&(*extents)[i], &need, &both) || !SDL_RectEquals(&both, &need))
                continue;
        }
        if (Covers(items[i], need)) return i;
    }
    return 0;
}

// Answers true only when each pixel of the region is sure to be overwritten. A wrong true would
// drop visible items below, while a wrong false merely costs extra painting, so doubtful cases
// answer false.
bool CanvasPainter::Covers(const ui::DrawItem& item, const SDL_Rect& region) {
    // Any alpha below 255 lets lower items show through, and a cutout's shape depends on its mask.
    if (ToRgba(item.color).a != 255 || (item.material && CutoutCover::IsCutout(*item.material)))
        return false;
    std::shared_ptr<engine::Texture2D> picture;
    if (item.kind == ui::GraphicKind::Image) {
        const auto& sprite = item.image->activeSprite();
        // A sliced picture is drawn in nine pieces; only a whole one is taken as covering.
        if (!sprite || (item.image->type() == ui::Image::Type::Sliced && !sprite->border().empty()))
            return false;
        picture = sprite->texture();
    } else if (item.kind == ui::GraphicKind::RawImage) {
        picture = item.rawImage->texture();
    }
    // Text, shapes and pictures with nothing to show end here, so they are not taken as covering.
    if (!picture) return false;
    const ui::Rect& d = item.rect;
    const SDL_Rect screen = Edges(viewport_.x + d.xMin() * scale_, viewport_.y + d.yMin() * scale_,
                                  viewport_.x + d.xMax() * scale_, viewport_.y + d.yMax() * scale_);
    // The item's clip can cut its rectangle down, so it is the clipped part that has to hold the
    // whole region.
    const SDL_Rect clip = ClipPixels(item.clip);
    SDL_Rect drawn, both;
    if (!SDL_IntersectRect(&screen, &clip, &drawn) || !SDL_IntersectRect(&drawn, &region, &both) ||
        !SDL_RectEquals(&both, &region))
        return false;
    // The picture is drawn in any case (it is on top): converting it here costs nothing extra.
    SDL_Rect source;
    const Raster::Image* image = PictureFor(item, screen, source);
    if (!image || !image->opaque) return false;
    // A source that misses the picture draws nothing.
    const SDL_Rect bounds{0, 0, image->width, image->height};
    SDL_Rect inside;
    return source.w > 0 && source.h > 0 && SDL_IntersectRect(&source, &bounds, &inside);
}

// Turns a clip in design units into pixels, cut to the design area first. With scale 1.5 and a
// viewport starting at x 10, a clip from 20 to 40 becomes 40 to 70.
SDL_Rect CanvasPainter::ClipPixels(const ui::Rect& designClip) const {
    const ui::Rect c = ui::Rect::Intersect(designClip, ui::Canvas::DesignRect());
    return Edges(viewport_.x + c.xMin() * scale_, viewport_.y + c.yMin() * scale_,
                 viewport_.x + c.xMax() * scale_, viewport_.y + c.yMax() * scale_);
}

// Gives the pixels an item may write, or an empty rectangle for one that is fully transparent,
// clipped away or without a text block.
SDL_Rect CanvasPainter::Extent(const ui::DrawItem& item) {
    const SDL_Rect none{0, 0, 0, 0};
    const SDL_Rect clip = ClipPixels(item.clip);
    if (ToRgba(item.color).a == 0 || clip.w <= 0 || clip.h <= 0) return none;
    SDL_Rect drawn;
    const bool cover = item.material && CutoutCover::IsCutout(*item.material);
    // Text can be larger or smaller than its widget, so its laid-out block is measured. With a
    // cutout material, PaintItem draws the cover over the widget's rectangle instead, whatever the
    // kind.
    if (item.kind == ui::GraphicKind::Text && !cover) {
        TextRenderer::Block block;
        if (!TextTarget(item, block, drawn)) return none;
    } else {
        const ui::Rect& d = item.rect;
        drawn = Edges(viewport_.x + d.xMin() * scale_, viewport_.y + d.yMin() * scale_,
                      viewport_.x + d.xMax() * scale_, viewport_.y + d.yMax() * scale_);
    }
    SDL_Rect out;
    return SDL_IntersectRect(&drawn, &clip, &out) ? out : none;
}

// Neither Paint method calls this, so whoever drives the frame has to.
void CanvasPainter::EndFrame() {
    text_.EndFrame();
    textures_.EndFrame();
    covers_.EndFrame();
}

bool CanvasPainter::SetClip(Raster& raster, const ui::Rect& designClip) {
    const SDL_Rect r = ClipPixels(designClip);
    // On an empty clip the raster keeps its former one, so the caller must not draw after a false.
    if (r.w <= 0 || r.h <= 0) return false;
    raster.Clip(&r);
    return true;
}

// Fetches an item's picture, possibly as a reduced copy, and sets source to the part to draw in
// that copy's pixels. source is set only when an image is returned.
const Raster::Image* CanvasPainter::PictureFor(const ui::DrawItem& item, const SDL_Rect& screen,
                                               SDL_Rect& source) {
    if (item.kind == ui::GraphicKind::Image) {
        const auto& sprite = item.image->activeSprite();
        if (!sprite || !sprite->texture()) return nullptr;
        const ui::Rect& sr = sprite->rect();
        // A sliced picture's rim is in the picture's own pixels: its copy is kept whole.
        const bool sliced =
            item.image->type() == ui::Image::Type::Sliced && !sprite->border().empty();
        const Raster::Image* image =
            textures_.Get(sprite->texture(), sliced ? 8 : EighthsFor(screen, sr.width, sr.height));
        if (!image) return nullptr;
        // The sprite's rectangle is in the original's pixels and must shrink with the copy: if 512
        // pixels became 256, kx is 0.5 and a span from 100 to 200 becomes 50 to 100.
        const float kx = image->sourceWidth ? static_cast<float>(image->width) /
                                                  static_cast<float>(image->sourceWidth)
                                            : 1.0f;
        const float ky = image->sourceHeight ? static_cast<float>(image->height) /
                                                   static_cast<float>(image->sourceHeight)
                                             : 1.0f;
        source = Edges(sr.xMin() * kx, sr.yMin() * ky, sr.xMax() * kx, sr.yMax() * ky);
        return image;
    }
    if (item.kind != ui::GraphicKind::RawImage) return nullptr;
    const auto& picture = item.rawImage->texture();
    if (!picture) return nullptr;
    // UVs are fractions of the picture, so they apply to a copy of any size: 0.25 to 0.75 of a
    // copy 400 wide is 100 to 300. The part outside 0 to 1 is cut off.
    const ui::Rect uv = ui::Rect::Intersect(item.rawImage->uvRect(), {0, 0, 1, 1});
    const Raster::Image* image =
        textures_.Get(picture, EighthsFor(screen, uv.width * static_cast<float>(picture->width()),
                                          uv.height * static_cast<float>(picture->height())));
    if (!image) return nullptr;
    const auto w = static_cast<float>(image->width);
    const auto h = static_cast<float>(image->height);
    source = Edges(uv.xMin() * w, uv.yMin() * h, uv.xMax() * w, uv.yMax() * h);
    return image;
}

void CanvasPainter::PaintItem(Raster& raster, const ui::DrawItem& item) {
    const Raster::Rgba color = ToRgba(item.color);
    if (color.a == 0 || !SetClip(raster, item.clip)) return;
    const ui::Rect& d = item.rect;
    const SDL_Rect screen = Edges(viewport_.x + d.xMin() * scale_, viewport_.y + d.yMin() * scale_,
                                  viewport_.x + d.xMax() * scale_, viewport_.y + d.yMax() * scale_);

    // Tested before the kind, so a cutout material replaces the normal drawing of text, pictures
    // and shapes alike.
    if (item.material && CutoutCover::IsCutout(*item.material)) {
        PaintCover(raster, item, screen);
        return;
    }
    switch (item.kind) {
        case ui::GraphicKind::Text:
            PaintText(raster, item);
            return;
        case ui::GraphicKind::Image:
        case ui::GraphicKind::RawImage: {
            const bool hasPicture =
                item.kind == ui::GraphicKind::Image
                    ? item.image->activeSprite() && item.image->activeSprite()->texture()
                    : item.rawImage->texture() != nullptr;
            // Having no picture leads to the plain fill below, whereas a picture that yields no
            // image draws nothing, so no coloured block appears in its place.
            if (!hasPicture) break;
            SDL_Rect source;
            const Raster::Image* image = PictureFor(item, screen, source);
            if (!image) return;
            if (item.kind == ui::GraphicKind::Image &&
                item.image->type() == ui::Image::Type::Sliced &&
                !item.image->activeSprite()->border().empty()) {
                PaintSliced(raster, item, *image, screen, color);
                return;
            }
            if (source.w <= 0 || source.h <= 0) return;
            raster.DrawImage(*image, source, screen, color);
            return;
        }
        case ui::GraphicKind::Shape:
            break;
    }
    // Shapes, and pictures with nothing to show, are plain rectangles of their colour.
    raster.FillRect(screen, color);
}

// Draws the picture as a 3x3 grid: corners keep their size, edges stretch one way and the middle
// both ways. The source cuts are in original pixels, which fits because PictureFor asks for all
// eight eighths here.
void CanvasPainter::PaintSliced(Raster& raster, const ui::DrawItem& item,
                                const Raster::Image& image, const SDL_Rect& screen,
                                Raster::Rgba color) {
    const ui::Sprite& sprite = *item.image->activeSprite();
    const ui::Rect& sr = sprite.rect();
    const ui::SpriteBorder& b = sprite.border();
    // The rim keeps its design size whatever the widget's: only the canvas scale applies.
    const float k = scale_ / item.image->pixelsPerUnitMultiplier();
    float left = b.left * k, right = b.right * k, top = b.top * k, bottom = b.bottom * k;
    // A widget narrower than its two edges shows both, shrunk alike, and no middle.
    const auto w = static_cast<float>(screen.w), h = static_cast<float>(screen.h);
    if (left + right > w) {
        // Edges of 10 and 30 in a width of 20 give f = 0.5, so they become 5 and 15 and fill it
        // exactly.
        const float f = w / (left + right);
        left *= f;
        right *= f;
    }
    if (top + bottom > h) {
        const float f = h / (top + bottom);
        top *= f;
        bottom *= f;
    }
    const float sx[4] = {sr.xMin(), sr.xMin() + b.left, sr.xMax() - b.right, sr.xMax()};
    const float sy[4] = {sr.yMin(), sr.yMin() + b.top, sr.yMax() - b.bottom, sr.yMax()};
    const auto x0 = static_cast<float>(screen.x), y0 = static_cast<float>(screen.y);
    // For a sprite 100 wide with borders of 10, drawn 300 wide at k = 1, the source cuts 0, 10,
    // 90, 100 land on 0, 10, 290, 300.
    const float tx[4] = {x0, x0 + left, x0 + w - right, x0 + w};
    const float ty[4] = {y0, y0 + top, y0 + h - bottom, y0 + h};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect source = Edges(sx[col], sy[row], sx[col + 1], sy[row + 1]);
            const SDL_Rect target = Edges(tx[col], ty[row], tx[col + 1], ty[row + 1]);
            // Empty pieces are normal: a missing border or a squeezed-out middle has no width or
            // height.
            if (source.w <= 0 || source.h <= 0 || target.w <= 0 || target.h <= 0) continue;
            raster.DrawImage(image, source, target, color);
        }
    }
}

void CanvasPainter::PaintText(Raster& raster, const ui::DrawItem& item) {
    TextRenderer::Block b;
    SDL_Rect target;
    if (TextTarget(item, b, target)) raster.DrawMask(*b.mask, target, ToRgba(item.color));
}

// Lays the text out and works out where its mask goes. Extent and PaintText both use it, so the
// reported area and the painted one agree. target is set only when the result is true.
bool CanvasPainter::TextTarget(const ui::DrawItem& item, TextRenderer::Block& b, SDL_Rect& target) {
    const ui::Text& t = *item.text;
    if (t.text().empty()) return false;
    // Layout happens at the widget's own size; a scale on it or above it (a pop-in animation)
    // stretches the finished block instead of laying the text out again every frame.
    const ui::Rect local = LayoutRect(item);
    // A widget 200 wide shown at 220 gives 1.1; a zero size falls back to 1 to avoid dividing by
    // it.
    const float sx = local.width > 0 ? item.rect.width / local.width : 1.0f;
    const float sy = local.height > 0 ? item.rect.height / local.height : 1.0f;

    TextRenderer::Request r;
    r.text = t.text();
    r.pixelSize = std::max(
        1, Round(static_cast<float>(ui::TextMetrics::ShownSize(t, local.width, local.height)) *
                 scale_));
    r.style = t.fontStyle();
    r.alignment = t.alignment();
    r.horizontalOverflow = t.horizontalOverflow();
    r.verticalOverflow = t.verticalOverflow();
    r.lineSpacing = t.lineSpacing();
    r.boxWidth = std::max(0, Round(local.width * scale_));
    r.boxHeight = std::max(0, Round(local.height * scale_));
    b = text_.Get(r);
    if (!b.mask) return false;

    // The block's offset is already in canvas-scaled pixels, so only the stretch is applied to it:
    // xMin 100 at scale 1.5 with offset 4 and stretch 1.1 gives 150 + 4.4, plus the viewport's
    // start.
    const float left = viewport_.x + item.rect.xMin() * scale_ + static_cast<float>(b.x) * sx;
    const float top = viewport_.y + item.rect.yMin() * scale_ + static_cast<float>(b.y) * sy;
    target = Edges(left, top, left + static_cast<float>(b.width) * sx,
                   top + static_cast<float>(b.height) * sy);
    return true;
}

void CanvasPainter::PaintCover(Raster& raster, const ui::DrawItem& item, const SDL_Rect& screen) {
    const ui::Material& m = *item.material;
    ui::Color color = item.color;
    // The material's colour tints the item's own by multiplication; without that property the
    // item's colour stands alone.
    if (m.HasProperty(CutoutCover::kColor)) color = color * m.GetColor(CutoutCover::kColor);
    const CutoutCover::Cover cover =
        covers_.Get(m.GetTexture(CutoutCover::kMaskTex), m.GetFloat(CutoutCover::kRange));
    // The mask is needed only for partial coverage; full coverage is a plain fill, and none writes
    // nothing.
    switch (cover.coverage) {
        case CutoutCover::Coverage::None:
            return;
        case CutoutCover::Coverage::Full:
            raster.FillRect(screen, ToRgba(color));
            return;
        case CutoutCover::Coverage::Masked:
            raster.DrawMask(*cover.mask, screen, ToRgba(color));
            return;
    }
}

}  // namespace render
