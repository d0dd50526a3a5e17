#include "platform/ui/Button.h"

namespace ui {

void Button::OnPointerClick(const PointerEventData& /*eventData*/) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace ui
