#include "platform/ui/Button.h"

#include "platform/ui/UiSound.h"

namespace ui {

void Button::OnPointerClick(const PointerEventData& /*eventData*/) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // Before the listeners: one of them may destroy the button.
    if (clickSound) PlayUiSound("button");
    onClick.Invoke();
}

}  // namespace ui
