#pragma once
// Pointer dispatch: hit testing and handing presses, clicks, drags and the wheel to widgets.
//
// Hit testing finds the top-most graphic under the point: canvases from the highest sorting
// order down, within a canvas the last drawn first (later siblings above earlier ones). A graphic
// counts when it is enabled, active, a raycastTarget, inside its clip, and no CanvasGroup above it
// has blocksRaycasts off; transparency does not matter. The click goes to the nearest object
// from the hit graphic upwards with an IPointerClickHandler (Button, Toggle, or the game's own).
//
// The dispatch runs in the pointer-dispatch phase of each frame once the widget system is
// installed (UiRuntime), whether or not an EventSystem component exists. The component carries
// the settings; without one the defaults apply.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/ui/InputEvent.h"

namespace engine {
class GameObject;
}

namespace ui {

class Graphic;

struct RaycastResult {
    const Graphic* graphic = nullptr;
    engine::GameObject* gameObject = nullptr;
};

class EventSystem : public engine::Component {
public:
    EventSystem();
    static constexpr float kDefaultDragThreshold = 10;

    // Distance in design units a pressed pointer must travel before it drags.
    float pixelDragThreshold() const { return dragThreshold_; }
    void pixelDragThreshold(float value) { dragThreshold_ = value; }

    // The first active, enabled EventSystem, or nullptr.
    static EventSystem* current();

    // Graphics under a design point that could be hit, top-most first.
    static std::vector<RaycastResult> RaycastAll(engine::Vector2 designPoint);
    // The top-most one; a result with null members when nothing is hit.
    static RaycastResult Raycast(engine::Vector2 designPoint);
    // The object that would take a click at the point (nearest click handler above the hit).
    static engine::GameObject* ClickTargetAt(engine::Vector2 designPoint);
    // The nearest object at or above `go` with a live click handler, or nullptr.
    static engine::GameObject* ClickHandlerAbove(engine::GameObject* go);
    // Clicks `target` as a press and release at its centre would, without the hit test: what the
    // keyboard does to the focused control.
    static void Activate(engine::GameObject* target);
    // True while a press that could still click `target` is held on it (no drag took it over).
    static bool IsPressed(const engine::GameObject* target);
    // True when the mouse is over a graphic that catches presses.
    static bool IsPointerOverGameObject();

    // The frame loop's dispatch of this frame's input (design coordinates).
    static void Process(const std::vector<InputEvent>& events);
    // Drops every press in progress (a new runtime starts clean).
    static void ResetPointers();

private:
    float dragThreshold_ = kDefaultDragThreshold;
};

}  // namespace ui
