#pragma once
// Base of the controls a player presses (Button, Toggle): the interactable flag and the graphic
// that shows the control.

#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"

namespace ui {

class Selectable : public engine::Component {
public:
    bool interactable() const { return interactable_; }
    void interactable(bool value) { interactable_ = value; }
    // interactable, and no CanvasGroup above it forbids interaction.
    bool IsInteractable() const;

    engine::Ref<Graphic> targetGraphic;

private:
    bool interactable_ = true;
};

}  // namespace ui
