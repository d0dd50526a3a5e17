/*
 * Copies one way, from the transform into the fields on each Update, so editing a field from
 * outside does not move the object.
 */
#include "framework/LocalPositionPrinter.h"

#include "platform/ui/RectTransform.h"

namespace com::quennel::lumora {

void LocalPositionPrinter::Update() {
    const engine::Transform* t = transform();
    LocalPosition = t->localPosition;
    LocalScale = t->localScale;
    if (const auto* rect = GetComponent<ui::RectTransform>()) {
        RectSizeDelta = rect->sizeDelta();
        RectData = rect->rect();
    }
}

}  // namespace com::quennel::lumora
