/*
 * Derives a control's state from its flag, the canvas groups and the event system, then puts the
 * matching picture on the target image each LateUpdate.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace ui {

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::EffectOn(gameObject()).interactable;
}

Selectable::State Selectable::currentState() const {
    // Tested before the press, so a control disabled while held shows as Disabled.
    if (!IsInteractable()) return State::Disabled;
    return EventSystem::IsPressed(gameObject()) ? State::Pressed : State::Normal;
}

void Selectable::LateUpdate() {
    // With neither picture set, the image's override is left untouched.
    if (!spriteState.pressedSprite && !spriteState.disabledSprite) return;
    auto* image = dynamic_cast<Image*>(targetGraphic.Get());
    if (!image) return;
    switch (currentState()) {
        case State::Normal:
            image->overrideSprite(nullptr);
            break;
        case State::Pressed:
            image->overrideSprite(spriteState.pressedSprite);
            break;
        case State::Disabled:
            image->overrideSprite(spriteState.disabledSprite);
            break;
    }
}

}  // namespace ui
