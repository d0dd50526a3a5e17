/*
 * Keeps one shared record of pointer, touch and key state, fed through a first-in first-out queue.
 * The Queue methods only append events, in screen coordinates; nothing the polling methods read
 * changes until BeginFrame runs. BeginFrame wipes the previous frame's edges, then hands events
 * from the front to Apply until the queue is empty or Apply refuses one. A refused event stays at
 * the front, so order is kept across frames.
 */
#include "platform/ui/Input.h"

#include <algorithm>
#include <deque>

#include "platform/ui/Canvas.h"
#include "platform/ui/UiRuntime.h"

namespace ui {

namespace {

using engine::Vector2;

constexpr int kButtons = 3;
// Count must stay the last enumerator, because it sizes the key arrays below.
constexpr int kKeys = static_cast<int>(KeyCode::Count);

// Both flags can be true in one frame: a press and release applied together set down and then up,
// and leave the button or key not held.
struct Edges {
    bool down = false;
    bool up = false;
    bool any() const { return down || up; }
};

struct State {
    std::deque<InputEvent> queue;
    // BeginFrame returns a reference to this vector, so callers see its contents change at the
    // next BeginFrame or Reset.
    std::vector<InputEvent> frameEvents;
    Vector2 mousePosition;
    Vector2 scrollDelta;
    bool buttons[kButtons] = {};
    Edges buttonEdges[kButtons] = {};
    bool keys[kKeys] = {};
    Edges keyEdges[kKeys] = {};
    bool keyTaken[kKeys] = {};
    bool keyRead[kKeys] = {};
    std::vector<Touch> touches;
    std::vector<int> touchEdges;  // fingers that began or ended this frame
    // The finger that drives mouse button 0, or -1 for none. Any negative value reads as none, so
    // finger ids have to be zero or more.
    int primaryFinger = -1;
};

State& S() {
    static State state;
    return state;
}

bool ValidButton(int b) { return b >= 0 && b < kButtons; }
int KeyIndex(KeyCode k) { return static_cast<int>(k); }
// KeyCode::None is index 0 and is refused along with Count, so the key arrays are never indexed
// out of range.
bool ValidKey(KeyCode k) { return KeyIndex(k) > 0 && KeyIndex(k) < kKeys; }

// The pointer goes into the touches vector, so it must not be kept across a push_back or an erase.
Touch* FindTouch(int finger) {
    auto& t = S().touches;
    auto it = std::find_if(t.begin(), t.end(), [&](const Touch& x) { return x.fingerId == finger; });
    return it == t.end() ? nullptr : &*it;
}

bool TouchEdged(int finger) {
    const auto& e = S().touchEdges;
    return std::find(e.begin(), e.end(), finger) != e.end();
}

InputEvent Make(InputEventType type, Vector2 screen = {}) {
    InputEvent e;
    e.type = type;
    e.position = screen;
    return e;
}

void Queue(InputEvent e) {
    UiRuntime::EnsureInstalled();
    S().queue.push_back(e);
}

}  // namespace

void Input::QueueEvent(const InputEvent& event) { Queue(event); }

void Input::QueueMouseMove(Vector2 screen) { Queue(Make(InputEventType::MouseMove, screen)); }

void Input::QueueMouseDown(Vector2 screen, int button) {
    InputEvent e = Make(InputEventType::MouseDown, screen);
    e.button = button;
    Queue(e);
}

void Input::QueueMouseUp(Vector2 screen, int button) {
    InputEvent e = Make(InputEventType::MouseUp, screen);
    e.button = button;
    Queue(e);
}

void Input::QueueWheel(Vector2 screen, Vector2 notches) {
    InputEvent e = Make(InputEventType::Wheel, screen);
    e.wheel = notches;
    Queue(e);
}

void Input::QueueTouchDown(int fingerId, Vector2 screen) {
    InputEvent e = Make(InputEventType::TouchDown, screen);
    e.fingerId = fingerId;
    Queue(e);
}

void Input::QueueTouchMove(int fingerId, Vector2 screen) {
    InputEvent e = Make(InputEventType::TouchMove, screen);
    e.fingerId = fingerId;
    Queue(e);
}

void Input::QueueTouchUp(int fingerId, Vector2 screen) {
    InputEvent e = Make(InputEventType::TouchUp, screen);
    e.fingerId = fingerId;
    Queue(e);
}

void Input::QueueKeyDown(KeyCode key) {
    InputEvent e = Make(InputEventType::KeyDown);
    e.key = key;
    Queue(e);
}

void Input::QueueKeyUp(KeyCode key) {
    InputEvent e = Make(InputEventType::KeyUp);
    e.key = key;
    Queue(e);
}

void Input::QueueClickAtDesign(Vector2 design) {
    // Apply converts every position from screen to design, so the design point is turned into a
    // screen point before it is queued.
    Vector2 screen = Canvas::DesignToScreen(design);
    QueueMouseDown(screen, 0);
    QueueMouseUp(screen, 0);
}

std::size_t Input::queuedCount() { return S().queue.size(); }
Vector2 Input::mousePosition() { return S().mousePosition; }
Vector2 Input::mouseScrollDelta() { return S().scrollDelta; }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }

bool Input::GetMouseButton(int button) { return ValidButton(button) && S().buttons[button]; }
bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && S().buttonEdges[button].down; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && S().buttonEdges[button].up; }

// The index is a place in the list, not a finger id. A finger lifted this frame is still listed,
// with phase Ended; an index out of range gives a default Touch.
Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
    return t[static_cast<std::size_t>(index)];
}

bool Input::GetKey(KeyCode key) { return ValidKey(key) && S().keys[KeyIndex(key)]; }
bool Input::GetKeyDown(KeyCode key) { return ValidKey(key) && S().keyEdges[KeyIndex(key)].down; }
bool Input::GetKeyUp(KeyCode key) { return ValidKey(key) && S().keyEdges[KeyIndex(key)].up; }

// Mouse buttons count as keys here, and so does the first finger down, through button 0.
bool Input::anyKeyDown() {
    for (int i = 0; i < kKeys; ++i) {
        if (S().keyEdges[i].down) return true;
    }
    for (int b = 0; b < kButtons; ++b) {
        if (S().buttonEdges[b].down) return true;
    }
    return false;
}

void Input::TakeKey(KeyCode key) {
    if (ValidKey(key)) S().keyTaken[KeyIndex(key)] = true;
}
bool Input::KeyTaken(KeyCode key) { return ValidKey(key) && S().keyTaken[KeyIndex(key)]; }
void Input::MarkKeyRead(KeyCode key) {
    if (ValidKey(key)) S().keyRead[KeyIndex(key)] = true;
}
bool Input::KeyRead(KeyCode key) { return ValidKey(key) && S().keyRead[KeyIndex(key)]; }

// Applies one event; false when it must wait for the next frame: a second press (or release) of
// the same button or key in this frame, or any second change of the same finger.
bool Input::Apply(const InputEvent& e) {
    // Each refusal below comes before any state is changed, so the same event can be applied again
    // next frame as if for the first time.
    State& s = S();
    Vector2 pos = Canvas::ScreenToDesign(e.position);
    switch (e.type) {
        case InputEventType::MouseMove: s.mousePosition = pos; return true;
        case InputEventType::Wheel:
            s.mousePosition = pos;
            // Wheel events add up within a frame: 1 notch and then 2 read as 3.
            s.scrollDelta.x += e.wheel.x;
            s.scrollDelta.y += e.wheel.y;
            return true;
        case InputEventType::MouseDown:
        case InputEventType::MouseUp: {
            // An unknown button is consumed, not refused; returning false would leave it at the
            // front and block the queue in every later frame.
            if (!ValidButton(e.button)) return true;
            bool down = e.type == InputEventType::MouseDown;
            // A repeat of the current state makes no edge and only moves the mouse.
            if (s.buttons[e.button] != down) {
                const Edges& edges = s.buttonEdges[e.button];
                // For press, release, press in one frame, the first two set down and up; the third
                // finds down already set and waits until BeginFrame clears it.
                if (down ? edges.down : edges.up) return false;
                s.buttons[e.button] = down;
                (down ? s.buttonEdges[e.button].down : s.buttonEdges[e.button].up) = true;
            }
            s.mousePosition = pos;
            return true;
        }
        case InputEventType::KeyDown:
        case InputEventType::KeyUp: {
            if (!ValidKey(e.key)) return true;
            int k = KeyIndex(e.key);
            bool down = e.type == InputEventType::KeyDown;
            if (s.keys[k] != down) {
                if (down ? s.keyEdges[k].down : s.keyEdges[k].up) return false;
                s.keys[k] = down;
                (down ? s.keyEdges[k].down : s.keyEdges[k].up) = true;
            }
            return true;
        }
        case InputEventType::TouchDown: {
            if (Touch* t = FindTouch(e.fingerId)) {
                if (t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) {
                    // Already down: a report of where it is.
                    t->deltaPosition = {pos.x - t->position.x, pos.y - t->position.y};
                    t->position = pos;
                    return true;
                }
                return false;  // lifted this frame; the new press waits
            }
            bool becomesPrimary = s.primaryFinger < 0;
            // The first finger also presses button 0, so it waits if the mouse already pressed
            // that button this frame. The next frame has no edges, so the touch gets through then.
            if (becomesPrimary && s.buttonEdges[0].down) return false;
            s.touches.push_back(Touch{e.fingerId, pos, {0, 0}, TouchPhase::Began});
            s.touchEdges.push_back(e.fingerId);
            if (becomesPrimary) {
                s.primaryFinger = e.fingerId;
                s.mousePosition = pos;
                // If the mouse already holds button 0, the finger joins that press without a
                // second down edge.
                if (!s.buttons[0]) {
                    s.buttons[0] = true;
                    s.buttonEdges[0].down = true;
                }
            }
            return true;
        }
        case InputEventType::TouchMove: {
            Touch* t = FindTouch(e.fingerId);
            // A move for a finger that is not down is dropped.
            if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return true;
            t->deltaPosition = {pos.x - t->position.x, pos.y - t->position.y};
            t->position = pos;
            // A finger that began this frame keeps Began even if it moves, so pollers do not miss
            // the start of the touch.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            if (e.fingerId == s.primaryFinger) s.mousePosition = pos;
            return true;
        }
        case InputEventType::TouchUp: {
            Touch* t = FindTouch(e.fingerId);
            if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return true;
            bool primary = e.fingerId == s.primaryFinger;
            // A finger that began this frame is in touchEdges, so its release waits one frame. The
            // primary finger also waits if button 0 already had a release this frame.
            if (TouchEdged(e.fingerId) || (primary && s.buttonEdges[0].up)) return false;
            t->position = pos;
            // The touch stays in the list as Ended so that it can be polled this frame; the next
            // BeginFrame removes it.
            t->phase = TouchPhase::Ended;
            s.touchEdges.push_back(e.fingerId);
            if (primary) {
                s.mousePosition = pos;
                if (s.buttons[0]) {
                    s.buttons[0] = false;
                    s.buttonEdges[0].up = true;
                }
            }
            return true;
        }
    }
    return true;
}

const std::vector<InputEvent>& Input::BeginFrame() {
    State& s = S();
    for (auto& e : s.buttonEdges) e = {};
    for (auto& e : s.keyEdges) e = {};
    for (bool& t : s.keyTaken) t = false;
    for (bool& r : s.keyRead) r = false;
    s.scrollDelta = {0, 0};
    s.touchEdges.clear();
    // Ended touches go before the loop below sets the rest to Stationary; in the other order,
    // lifted fingers would look as if they were still down.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // No remaining finger is promoted when the primary one goes. With fingers 1 and 2 down,
    // lifting 1 leaves the mouse alone until a new finger lands.
    if (s.primaryFinger >= 0 && !FindTouch(s.primaryFinger)) s.primaryFinger = -1;
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }

    s.frameEvents.clear();
    while (!s.queue.empty()) {
        InputEvent e = s.queue.front();
        if (!Apply(e)) break;
        s.queue.pop_front();
        // Converted only after Apply, which expects screen coordinates. Events that Apply consumed
        // without effect, such as a repeated press, are in the returned list too.
        e.position = Canvas::ScreenToDesign(e.position);
        s.frameEvents.push_back(e);
    }
    return s.frameEvents;
}

void Input::Reset() { S() = State{}; }

}  // namespace ui
