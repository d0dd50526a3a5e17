#pragma once
// Pointer, touch and key state as components poll it, and the queue the platform feeds.
//
// Events are queued at any time (main thread) and applied at the start of the pointer-dispatch
// phase of the next frame, in order. Edge flags (GetMouseButtonDown/Up, GetKeyDown/Up, touch
// phases Began/Ended) hold for exactly that one frame. A button or key gets at most one press and
// one release per frame, a finger one change of phase (a touch is never Began and Ended at once):
// an event beyond that waits, with everything queued after it, for the next frame. So a mouse
// click queued as press and release (a tap from a script) is one frame with both edges and is
// dispatched as a click in that frame; a double click takes two frames; a finger's tap, two.
//
// Touches also drive mouse button 0 and the mouse position (the first finger down), as phones do,
// so code that polls the mouse works on both.
//
// Positions read here are in design coordinates (Canvas::ScreenToDesign of the screen position).

#include <vector>

#include "platform/engine/Transform.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/KeyCode.h"

namespace ui {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    engine::Vector2 position;  // design coordinates
    engine::Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // --- feeding (platform layer, tests, headless driver) ---
    static void QueueEvent(const InputEvent& event);
    static void QueueMouseMove(engine::Vector2 screen);
    static void QueueMouseDown(engine::Vector2 screen, int button = 0);
    static void QueueMouseUp(engine::Vector2 screen, int button = 0);
    static void QueueWheel(engine::Vector2 screen, engine::Vector2 notches);
    static void QueueTouchDown(int fingerId, engine::Vector2 screen);
    static void QueueTouchMove(int fingerId, engine::Vector2 screen);
    static void QueueTouchUp(int fingerId, engine::Vector2 screen);
    static void QueueKeyDown(KeyCode key);
    static void QueueKeyUp(KeyCode key);
    // A press and release of mouse button 0 at a design point.
    static void QueueClickAtDesign(engine::Vector2 design);
    static std::size_t queuedCount();

    // --- polling (components) ---
    static engine::Vector2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Wheel notches of this frame.
    static engine::Vector2 mouseScrollDelta();
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();

    // --- who a key press went to (this frame only) ---
    // The keyboard focus took the press (it moved or pressed the focused control): a screen's own
    // key reading (Keys::Down) no longer sees it.
    static void TakeKey(KeyCode key);
    static bool KeyTaken(KeyCode key);
    // A screen's own key reading acted on the press; the focus leaves it alone.
    static void MarkKeyRead(KeyCode key);
    static bool KeyRead(KeyCode key);

    // --- the frame loop ---
    // Clears the edges of the last frame and applies the queued events that fit this frame.
    // Returns them, positions converted to design coordinates, for pointer dispatch.
    static const std::vector<InputEvent>& BeginFrame();
    // Forgets every state and queued event (a new runtime starts clean).
    static void Reset();

private:
    // The state lives in Input.cpp: one set for the process, reset with each new runtime.
    static bool Apply(const InputEvent& e);
};

}  // namespace ui
