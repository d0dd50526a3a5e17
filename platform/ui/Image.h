#pragma once
// A sprite drawn over the widget's rectangle, tinted by the colour. With no sprite it is a plain
// rectangle of its colour.

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace ui {

class Image : public Graphic {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void sprite(std::shared_ptr<Sprite> value) { sprite_ = std::move(value); }

    // Sizes the widget to the sprite's pixel size (anchors brought together so the size is
    // exact). Nothing happens without a sprite.
    void SetNativeSize();

    GraphicKind kind() const override { return GraphicKind::Image; }

private:
    std::shared_ptr<Sprite> sprite_;
};

}  // namespace ui
