#pragma once
// One report from the platform (window events, the device's touch screen, a test, a headless
// script), queued on Input and applied at the start of the next frame's pointer dispatch.
// Positions are screen pixels, y downwards.

#include "platform/engine/Transform.h"
#include "platform/ui/KeyCode.h"

namespace ui {

enum class InputEventType { MouseMove, MouseDown, MouseUp, Wheel, TouchDown, TouchMove, TouchUp, KeyDown, KeyUp };

struct InputEvent {
    InputEventType type = InputEventType::MouseMove;
    engine::Vector2 position;  // screen pixels
    int button = 0;            // mouse: 0 left, 1 right, 2 middle
    int fingerId = 0;          // touches
    engine::Vector2 wheel;     // notches; y > 0 scrolls the content down (towards its start)
    KeyCode key = KeyCode::None;
};

}  // namespace ui
