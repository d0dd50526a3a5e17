#pragma once
// A picture cut from a texture: the texture and the rectangle of it to show, in texture pixels
// with the origin at the top-left (texture rows run top to bottom).
//
// A frame picture also carries its border: how many pixels in from each side are the corners and
// edges that a sliced Image keeps at their size while the middle stretches.

#include <memory>
#include <string>

#include "platform/engine/Texture2D.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Rect.h"

namespace ui {

// Pixels in from each side of the sprite's rectangle.
struct SpriteBorder {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return left <= 0 && top <= 0 && right <= 0 && bottom <= 0; }
};

class Sprite {
public:
    Sprite(std::shared_ptr<engine::Texture2D> texture, Rect rect,
           engine::Vector2 pivot = {0.5f, 0.5f});

    // The whole texture; nullptr when there is no texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<engine::Texture2D> texture);
    // Part of a texture. The rectangle is clipped to the texture; nullptr when nothing is left.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<engine::Texture2D> texture, Rect rect,
                                          engine::Vector2 pivot = {0.5f, 0.5f});

    const std::shared_ptr<engine::Texture2D>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    engine::Vector2 pivot() const { return pivot_; }
    const std::string& name() const { return name_; }
    void name(std::string value) { name_ = std::move(value); }
    const SpriteBorder& border() const { return border_; }
    // Each side is kept within the rectangle, and the two sides of an axis within its size.
    void border(SpriteBorder value);

private:
    std::shared_ptr<engine::Texture2D> texture_;
    Rect rect_;
    engine::Vector2 pivot_;
    std::string name_;
    SpriteBorder border_;
};

}  // namespace ui
