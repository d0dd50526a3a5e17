#pragma once
// A sprite drawn over the widget's rectangle, tinted by the colour. With no sprite it is a plain
// rectangle of its colour.
//
// Simple stretches the whole sprite over the rectangle. Sliced keeps the sprite's border as it
// is: corners at their size, edges stretched along their side only, the middle both ways, so a
// frame picture fits any rectangle without its rim thickening. A sprite without a border slices
// into nothing but the middle and so draws as Simple.
//
// The widget machinery (a button showing its pressed picture) swaps pictures through
// overrideSprite, leaving `sprite` to game code.

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace ui {

class Image : public Graphic {
public:
    Image() { NoFrameCalls(this); }
    enum class Type { Simple, Sliced };

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void sprite(std::shared_ptr<Sprite> value) { sprite_ = std::move(value); }
    const std::shared_ptr<Sprite>& overrideSprite() const { return override_; }
    void overrideSprite(std::shared_ptr<Sprite> value) { override_ = std::move(value); }
    // What is drawn: the override when there is one, else the sprite.
    const std::shared_ptr<Sprite>& activeSprite() const { return override_ ? override_ : sprite_; }

    Type type() const { return type_; }
    void type(Type value) { type_ = value; }
    // Sprite pixels per design unit of the border: a frame drawn at twice the design size (to stay
    // crisp on a dense screen) says 2 and its corners take half their pixel size.
    float pixelsPerUnitMultiplier() const { return pixelsPerUnit_; }
    void pixelsPerUnitMultiplier(float value) { pixelsPerUnit_ = value > 0 ? value : 1; }

    // Sizes the widget to the sprite's pixel size (anchors brought together so the size is
    // exact). Nothing happens without a sprite.
    void SetNativeSize();

    GraphicKind kind() const override { return GraphicKind::Image; }

private:
    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<Sprite> override_;
    Type type_ = Type::Simple;
    float pixelsPerUnit_ = 1;
};

}  // namespace ui
