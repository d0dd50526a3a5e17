#pragma once
// Keyboard focus: one control at a time that the keys move and press, for a player without a
// mouse or a touch screen.
//
// What can take the focus is what a press could reach: a button, a toggle or any other click
// handler that is active, usable (interactable, no CanvasGroup forbidding it), inside the design
// area and not covered at its centre; while a modal layer is open, only what is in it. Tab and
// Shift+Tab go through these in reading order (rows from the top, each from the left) and wrap
// around; the arrow keys go to the nearest one in their direction. Return, Space and the keypad's
// Enter press the focused control as a click would.
//
// The focus is drawn as a ring (the theme's focus colours) from the first Tab or arrow key on,
// and hidden again when the mouse or a finger presses. A key only moves the ring while it shows;
// before that, a screen's own use of the arrows (the choice menu, the story's history) comes
// first, and Return and Space keep their screen meaning (turn the page). A key the focus acts on
// is taken: screens reading keys through Keys no longer see it.
//
// A modal layer that opens takes the focus to its default control (Modal::defaultFocus, else its
// backButton, else its first control); when it closes the focus goes back to where it was. A
// screen starts on its FocusStart control, else its first. When the focused control goes away
// (another screen, a closed panel), the focus moves to where what is on top starts.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/Rect.h"

namespace engine {
class GameObject;
}

namespace ui {

struct FocusTarget {
    engine::GameObject* object = nullptr;
    Rect rect;            // design coordinates
    std::string caption;  // its own text, else the first text below it; may be empty
    // The one text beside it that names it (a settings row's label left of its value), or empty.
    std::string label;
};

enum class FocusMove { Next, Previous, Up, Down, Left, Right };

// Marks the control a screen's focus starts on (the title's main button, the story's message
// window) in place of its first in reading order.
class FocusStart : public engine::Component {
public:
    FocusStart();
    ~FocusStart() override;
};

class Focus {
public:
    // The focused control, or nullptr.
    static engine::GameObject* Current();
    // The ring shows (and so the keys move and press the focus).
    static bool Shown();
    // The focused control when it can take the focus now and the ring shows; else empty.
    static std::optional<FocusTarget> Visible();

    // Everything that could take the focus now, in reading order.
    static std::vector<FocusTarget> Targets();
    // Focuses `object` and shows the ring (keyboard use), or only remembers it (`show` false).
    static void Set(engine::GameObject* object, bool show);
    // Moves as the key would; false when there is nothing in that direction. Shows the ring.
    static bool Move(FocusMove move);
    // Presses the focused control; false when it cannot take the focus now.
    static bool Press();

    // Told what to say (self-voicing): for each control the player moves the focus to by key,
    // its label and caption ("文字速度，中") or its caption alone; when a modal layer opens, its
    // message and the control the focus starts on (Modal::speaksForItself keeps it quiet).
    static void OnSpoken(std::function<void(const std::vector<std::string>& parts)> listener);

    // The ring's objects, which are nobody's content (a survey of the screen leaves them out).
    static bool IsRing(const engine::GameObject& go);

    // --- the frame loop (UiRuntime) ---
    // After the pointer dispatch: modal layers opening and closing, then this frame's keys.
    static void Process(const std::vector<InputEvent>& events);
    // After the components' updates: an arrow no screen used shows the ring; a focused control
    // that went away hands the focus on; the ring is placed.
    static void AfterUpdate();
    // Forgets the focus, its layers and its ring (a new runtime); the listener stays.
    static void Reset();
};

}  // namespace ui
