#pragma once
// Base of the controls a player presses (Button, Toggle): the interactable flag and the graphic
// that shows the control.
//
// Given pictures for its states, the control shows them on its target graphic (an Image) each
// frame: the disabled one while it cannot be used, the pressed one while a finger or the mouse
// holds it down, and the image's own sprite otherwise. A state without a picture shows the
// image's own sprite too.

#include <memory>

#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace ui {

struct SpriteState {
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

class Selectable : public engine::Component {
public:
    enum class State { Normal, Pressed, Disabled };

    bool interactable() const { return interactable_; }
    void interactable(bool value) { interactable_ = value; }
    // interactable, and no CanvasGroup above it forbids interaction.
    bool IsInteractable() const;
    // Disabled while it cannot be used, else Pressed while a press on it is held.
    State currentState() const;

    engine::Ref<Graphic> targetGraphic;
    SpriteState spriteState;

    void LateUpdate() override;

private:
    bool interactable_ = true;
};

}  // namespace ui
