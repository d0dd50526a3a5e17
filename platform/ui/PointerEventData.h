#pragma once
// What a pointer handler is told about the press that reached it.

#include "platform/engine/Transform.h"

namespace engine {
class GameObject;
}

namespace ui {

class Graphic;

struct PointerEventData {
    // -1 the mouse's left button, else the touch's finger id.
    int pointerId = -1;
    engine::Vector2 position;       // design coordinates, where it was released
    engine::Vector2 pressPosition;  // where it went down
    engine::GameObject* pointerPress = nullptr;  // the object whose handler got the press
    const Graphic* hitGraphic = nullptr;         // the graphic that was hit
};

}  // namespace ui
