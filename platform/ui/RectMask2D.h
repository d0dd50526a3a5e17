#pragma once
// Clips everything below its object to its rectangle, both when drawing and when hit testing.
// Its object's own graphic is not clipped.

#include "platform/engine/Component.h"
#include "platform/ui/Roles.h"

namespace ui {

class RectMask2D : public engine::Component {
public:
    RectMask2D() {
        AddRole(detail::kRectMaskRole);
        NoFrameCalls(this);
    }
};

}  // namespace ui
