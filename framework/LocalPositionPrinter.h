#pragma once
// Debugging aid: mirrors its object's placement into public fields every frame, where an
// inspector or a headless widget dump can read them.

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Rect.h"

namespace com::quennel::lumora {

class LocalPositionPrinter : public engine::Component {
public:
    engine::Vector3 LocalPosition;
    engine::Vector3 LocalScale;
    // Only written when the object has a RectTransform.
    engine::Vector2 RectSizeDelta;
    ui::Rect RectData;

    void Update() override;
};

}  // namespace com::quennel::lumora
