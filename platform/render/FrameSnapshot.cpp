/*
 * Compares a new frame with a record of the last one and tells whether it has to be painted.
 * Update checks size and fills first, then looks for a run of graphics that came or went, or goes
 * through the items one by one with Same. On any difference it stores the whole new frame with
 * Record, which the next call compares against. Same and Record read an item through the same
 * helpers, so a value added to one has to be added to the other.
 */
#include "platform/render/FrameSnapshot.h"

#include <algorithm>

#include "platform/render/CanvasPainter.h"
#include "platform/render/CutoutCover.h"
#include "platform/ui/Image.h"
#include "platform/ui/Material.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace render {

namespace {

// Compares ownership, not addresses: a new object placed where a destroyed one used to be still
// counts as different. Two empty pointers count as the same, which covers items without a picture,
// material or mask.
template <class A, class B>
bool SameObject(const std::weak_ptr<A>& kept, const std::shared_ptr<B>& now) {
    return !kept.owner_before(now) && !now.owner_before(kept);
}

const std::shared_ptr<engine::Texture2D>& PictureOf(const ui::DrawItem& item) {
    // Static because the function returns a reference, which has to outlive the call.
    static const std::shared_ptr<engine::Texture2D> none;
    if (item.kind == ui::GraphicKind::Image && item.image->activeSprite())
        return item.image->activeSprite()->texture();
    if (item.kind == ui::GraphicKind::RawImage) return item.rawImage->texture();
    return none;
}

// Sprite rectangles and uv rectangles are never compared with each other, since Same rejects a
// changed kind first.
ui::Rect SourceOf(const ui::DrawItem& item) {
    if (item.kind == ui::GraphicKind::Image && item.image->activeSprite())
        return item.image->activeSprite()->rect();
    if (item.kind == ui::GraphicKind::RawImage) return item.rawImage->uvRect();
    return {};
}

// The border a sliced picture keeps, in design units; nothing for anything drawn whole.
ui::SpriteBorder SliceOf(const ui::DrawItem& item) {
    if (item.kind != ui::GraphicKind::Image || item.image->type() != ui::Image::Type::Sliced ||
        !item.image->activeSprite())
        return {};
    ui::SpriteBorder b = item.image->activeSprite()->border();
    // Dividing here lets a change of the multiplier alone show up: a border of 12 becomes 6 when
    // it goes from 1 to 2.
    const float ppu = item.image->pixelsPerUnitMultiplier();
    return {b.left / ppu, b.top / ppu, b.right / ppu, b.bottom / ppu};
}

bool SameSlice(const ui::SpriteBorder& a, const ui::SpriteBorder& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Packs four settings into one number for a single comparison: style in bits 0 to 3, alignment
// from bit 4, the overflow modes at bits 8 and 9. Style 1, alignment 4 and horizontal overflow 1
// give 1 + 64 + 256 = 321. Style and alignment have to stay below 16 and horizontal overflow below
// 2, or different settings could share a number.
int TextSettings(const ui::Text& t) {
    return static_cast<int>(t.fontStyle()) | static_cast<int>(t.alignment()) << 4 |
           static_cast<int>(t.horizontalOverflow()) << 8 |
           static_cast<int>(t.verticalOverflow()) << 9;
}

std::shared_ptr<engine::Texture2D> MaskOf(const ui::Material* m) {
    return m ? m->GetTexture(CutoutCover::kMaskTex) : nullptr;
}

bool SameFill(const FrameSnapshot::Fill& a, const FrameSnapshot::Fill& b) {
    return a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.w == b.rect.w &&
           a.rect.h == b.rect.h && a.color.r == b.color.r && a.color.g == b.color.g &&
           a.color.b == b.color.b && a.color.a == b.color.a;
}

}  // namespace

bool FrameSnapshot::Same(const Item& kept, const ui::DrawItem& item) {
    // The kept graphic pointer is only compared, never followed, so it may outlive its widget.
    if (kept.graphic != item.graphic || kept.kind != item.kind || !(kept.rect == item.rect) ||
        !(kept.clip == item.clip) || !(kept.color == item.color)) {
        return false;
    }
    const auto& picture = PictureOf(item);
    // The version catches pixels changed in place, where the texture object stays the same.
    if (!SameObject(kept.picture, picture) ||
        (picture && kept.pictureVersion != picture->version()) ||
        !(kept.source == SourceOf(item)) || !SameSlice(kept.slice, SliceOf(item))) {
        return false;
    }
    const auto& material = item.graphic->material();
    if (!SameObject(kept.material, material) ||
        (material && kept.materialVersion != material->version()))
        return false;
    if (material) {
        // The mask is followed by its own version, so redrawing its pixels counts even if the
        // material was not touched.
        const auto mask = MaskOf(material.get());
        if (!SameObject(kept.mask, mask) || (mask && kept.maskVersion != mask->version()))
            return false;
    }
    if (item.kind == ui::GraphicKind::Text) {
        const ui::Text& t = *item.text;
        if (kept.text != t.text() || kept.fontSize != t.fontSize() ||
            kept.textSettings != TextSettings(t) || kept.lineSpacing != t.lineSpacing() ||
            !(kept.local == CanvasPainter::LayoutRect(item))) {
            return false;
        }
    }
    return true;
}

// Textures and materials are held weakly, so the record does not keep a dropped picture in memory.
void FrameSnapshot::Record(Item& kept, const ui::DrawItem& item) {
    kept.graphic = item.graphic;
    kept.kind = item.kind;
    kept.rect = item.rect;
    kept.clip = item.clip;
    kept.color = item.color;
    const auto& picture = PictureOf(item);
    kept.picture = picture;
    kept.pictureVersion = picture ? picture->version() : 0;
    kept.source = SourceOf(item);
    kept.slice = SliceOf(item);
    const auto& material = item.graphic->material();
    kept.material = material;
    kept.materialVersion = material ? material->version() : 0;
    const auto mask = MaskOf(material.get());
    kept.mask = mask;
    kept.maskVersion = mask ? mask->version() : 0;
    if (item.kind == ui::GraphicKind::Text) {
        const ui::Text& t = *item.text;
        kept.text = t.text();
        kept.fontSize = t.fontSize();
        kept.textSettings = TextSettings(t);
        kept.lineSpacing = t.lineSpacing();
        kept.local = CanvasPainter::LayoutRect(item);
    } else {
        // Slots are reused from frame to frame, so an old string is dropped here. The other text
        // fields may stay stale, as Same reads them only for texts.
        kept.text.clear();
    }
}

bool FrameSnapshot::Update(SDL_Point size, const std::vector<Fill>& fills,
                           const std::vector<ui::DrawItem>& items,
                           std::vector<std::size_t>* changed, Splice* splice) {
    if (changed) changed->clear();
    if (splice) *splice = {};
    // Before the first record, or after Invalidate, this is false and everything below falls
    // through to recording.
    bool same = valid_ && size.x == size_.x && size.y == size_.y && fills.size() == fills_.size();
    for (std::size_t i = 0; same && i < fills.size(); ++i) same = SameFill(fills[i], fills_[i]);
    if (same && changed && splice && items.size() != items_.size()) {
        // The graphics both frames start and end with; what lies between came or went.
        const std::size_t shorter = std::min(items.size(), items_.size());
        // With A B C D before and A B X C D now, head is 2, tail is 2 and the splice is {2, 0, 1}.
        std::size_t head = 0;
        while (head < shorter && items_[head].graphic == items[head].graphic) ++head;
        std::size_t tail = 0;
        // Capping head plus tail at the shorter list keeps an item from being counted at both
        // ends.
        while (head + tail < shorter &&
               items_[items_.size() - 1 - tail].graphic == items[items.size() - 1 - tail].graphic)
            ++tail;
        for (std::size_t i = 0; i < head; ++i)
            if (!Same(items_[i], items[i])) changed->push_back(i);
        // Walks backwards from the end, so `changed` holds the head's indices rising, then the
        // tail's falling; it is not sorted.
        for (std::size_t j = 0; j < tail; ++j) {
            if (!Same(items_[items_.size() - 1 - j], items[items.size() - 1 - j]))
                changed->push_back(items.size() - 1 - j);
        }
        *splice = {head, items_.size() - head - tail, items.size() - head - tail};
        // The counts differ, so the frame is new even when no kept item changed.
        same = false;
    }
    same = same && items.size() == items_.size();
    if (same && changed) {
        // Same frame around the items: which of them differ, if they are the same graphics.
        bool aligned = true;
        // Stops at the first place where the graphics differ. A reordered list such as A C B after
        // A B C then returns true with `changed` empty, so the caller gets no partial answer.
        for (std::size_t i = 0; aligned && i < items.size(); ++i) {
            aligned = items_[i].graphic == items[i].graphic;
            if (aligned && !Same(items_[i], items[i])) changed->push_back(i);
        }
        if (!aligned) changed->clear();
        if (aligned && changed->empty()) return false;
        same = false;
    }
    // Reached with `same` still true only when the caller wants no indices, so the first
    // difference is enough.
    for (std::size_t i = 0; same && i < items.size(); ++i) same = Same(items_[i], items[i]);
    if (same) return false;

    valid_ = true;
    size_ = size;
    fills_ = fills;
    items_.resize(items.size());
    // Every item is recorded, not just the changed ones, because a splice shifts the positions
    // after it.
    for (std::size_t i = 0; i < items.size(); ++i) Record(items_[i], items[i]);
    return true;
}

}  // namespace render
