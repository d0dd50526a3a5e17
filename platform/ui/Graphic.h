#pragma once
// Base of everything a canvas draws: a colour, whether it catches pointer presses (raycastTarget)
// and an optional material. A disabled graphic is neither drawn nor hit.
//
// Subclasses the renderer knows: Image, RawImage and Text. Any other Graphic subclass is drawn as
// a rectangle of its colour through its material (the fader's cover is one).

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/SceneChanges.h"
#include "platform/ui/Color.h"
#include "platform/ui/Material.h"

namespace ui {

class Canvas;
class RectTransform;

enum class GraphicKind { Shape, Image, RawImage, Text };

class Graphic : public engine::Component {
public:
    Graphic();

    const Color& color() const { return color_; }
    virtual void color(const Color& value) { engine::SceneChanges::SetDraw(color_, value); }
    bool raycastTarget() const { return raycastTarget_; }
    void raycastTarget(bool value) { engine::SceneChanges::SetDraw(raycastTarget_, value); }

    // The graphic's own material; nullptr draws with the default UI shader.
    const std::shared_ptr<Material>& material() const { return material_; }
    void material(std::shared_ptr<Material> value) {
        if (value != material_) engine::SceneChanges::Draw();
        material_ = std::move(value);
    }

    // A fade factor owned by the widget machinery (a toggle's check mark), separate from colour
    // so that game code setting the colour does not undo it. Multiplies into the drawn alpha.
    float rendererAlpha() const { return rendererAlpha_; }
    void rendererAlpha(float value) { engine::SceneChanges::SetDraw(rendererAlpha_, value); }

    virtual GraphicKind kind() const { return GraphicKind::Shape; }

    // The RectTransform of this object (added when missing).
    RectTransform* rectTransform() const;
    // The root canvas that draws this graphic, or nullptr when it is on none.
    Canvas* canvas() const;

protected:
    Color color_ = Color::white();

private:
    bool raycastTarget_ = true;
    float rendererAlpha_ = 1;
    std::shared_ptr<Material> material_;
};

}  // namespace ui
