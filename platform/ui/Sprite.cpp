/*
 * Cuts a picture out of a texture. The Create functions check the texture and clip the rectangle
 * before constructing; the constructor itself stores its arguments unchecked.
 */
#include "platform/ui/Sprite.h"

#include <algorithm>

namespace ui {

Sprite::Sprite(std::shared_ptr<engine::Texture2D> texture, Rect rect, engine::Vector2 pivot)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot) {
    if (texture_) name_ = texture_->name();
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<engine::Texture2D> texture) {
    if (!texture) return nullptr;
    Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return std::make_shared<Sprite>(std::move(texture), whole);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<engine::Texture2D> texture, Rect rect,
                                       engine::Vector2 pivot) {
    if (!texture) return nullptr;
    Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    Rect inside = Rect::Intersect(rect, whole);
    // A rectangle wholly outside the texture gives null, so callers of this overload must check
    // the result even with a valid texture.
    if (inside.empty()) return nullptr;
    return std::make_shared<Sprite>(std::move(texture), inside, pivot);
}

namespace {

// Clamps a pair of opposite sides: each at least 0, together no more than the span.
void FitPair(float& a, float& b, float span) {
    // The first side wins: in a span of 10, sides of 8 and 6 become 8 and 2.
    a = std::clamp(a, 0.0f, span);
    b = std::clamp(b, 0.0f, span - a);
}

}  // namespace

void Sprite::border(SpriteBorder value) {
    FitPair(value.left, value.right, rect_.width);
    FitPair(value.top, value.bottom, rect_.height);
    border_ = value;
}

}  // namespace ui
