#pragma once
// A texture drawn over the widget's rectangle; uvRect picks the part of the texture (fractions,
// origin top-left). Used for pictures that arrive at run time and for full-screen covers.

#include <memory>

#include "platform/engine/Texture2D.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"

namespace ui {

class RawImage : public Graphic {
public:
    RawImage() { NoFrameCalls(this); }
    const std::shared_ptr<engine::Texture2D>& texture() const { return texture_; }
    void texture(std::shared_ptr<engine::Texture2D> value) { texture_ = std::move(value); }
    const Rect& uvRect() const { return uvRect_; }
    void uvRect(const Rect& value) { uvRect_ = value; }

    // Sizes the widget to the pixel size of the shown part of the texture.
    void SetNativeSize();

    GraphicKind kind() const override { return GraphicKind::RawImage; }

private:
    std::shared_ptr<engine::Texture2D> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace ui
