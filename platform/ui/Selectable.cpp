#include "platform/ui/Selectable.h"

#include "platform/ui/CanvasGroup.h"

namespace ui {

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::EffectOn(gameObject()).interactable;
}

}  // namespace ui
