#pragma once
// Clips everything below its object to its rectangle, both when drawing and when hit testing.
// Its object's own graphic is not clipped.

#include "platform/engine/Component.h"

namespace ui {

class RectMask2D : public engine::Component {};

}  // namespace ui
