#pragma once
// A picture cut from a texture: the texture and the rectangle of it to show, in texture pixels
// with the origin at the top-left (texture rows run top to bottom).

#include <memory>
#include <string>

#include "platform/engine/Texture2D.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Rect.h"

namespace ui {

class Sprite {
public:
    Sprite(std::shared_ptr<engine::Texture2D> texture, Rect rect, engine::Vector2 pivot = {0.5f, 0.5f});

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

private:
    std::shared_ptr<engine::Texture2D> texture_;
    Rect rect_;
    engine::Vector2 pivot_;
    std::string name_;
};

}  // namespace ui
