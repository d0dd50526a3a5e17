#pragma once
// Modality and the Back key, decided once for every screen in the input dispatch.
//
// A `Modal` marks a layer on top (a dialog, a popup, the history, a panel): while it is active,
// a press on anything drawn below it reaches nothing, and keys reach only components inside it
// (components read them through `Keys`). Layers drawn above it (a banner, an advertisement, the
// fader) keep their input. Of several open modals the one drawn last is on top.
//
// Back (Escape, the Android back button) goes to the topmost modal: its `onBack`, else a click
// on its `backButton`. With no modal open it goes to the screen's `BackAction` drawn last (the
// chart's close button, the story's title button with its confirmation). Nothing else reacts to
// Escape.

#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/KeyCode.h"

namespace ui {

class Button;
class Graphic;

class Modal : public engine::Component {
public:
    Modal();
    ~Modal() override;

    std::function<void()> onBack;    // what Back does here
    engine::Ref<Button> backButton;  // else Back clicks this
    // The control the keyboard focus moves to when the layer opens; else its backButton, else
    // the first control in it in reading order.
    engine::Ref<engine::GameObject> defaultFocus;
    // It says its message itself when it opens (the yes/no dialog); else the keyboard focus reads
    // its first text out when it opens.
    bool speaksForItself = false;
    // Objects elsewhere that belong to the layer while it is open (a popup beside its dim).
    std::vector<engine::Ref<engine::GameObject>> parts;

    // `go` is in the layer: below its object or one of its parts.
    bool Holds(const engine::GameObject& go) const;

    // The topmost active modal, or nullptr.
    static Modal* Top();
    // True when no modal above keeps input from `go` (it is inside the top modal or none is open).
    static bool Reaches(const engine::GameObject& go);
    // False when a press on `hit` must be dropped: it is drawn below the topmost modal.
    static bool Admits(const Graphic* hit);
    // Runs the top modal's Back; false when none is open.
    static bool Back();
    // The nearest active modal at or above `go`, or nullptr.
    static Modal* Around(const engine::GameObject& go);
};

// A screen's way back, done by Back when no modal is open.
class BackAction : public engine::Component {
public:
    BackAction();
    ~BackAction() override;

    std::function<void()> action;
    engine::Ref<Button> button;  // without an action, Back clicks this (when it is usable)

    // The active one drawn last (the screen on top), or nullptr.
    static BackAction* Top();
    void Perform();
};

// Back for the whole game: the top modal's, else the top screen's. False when nothing took it.
bool DispatchBack();

// Clicks `button` as a press would: only when it is active, enabled and interactable.
bool ClickIfUsable(Button* button);

// Keys as a component sees them: nothing while a modal above it is open, nor a press the keyboard
// focus took (Focus.h). A press seen here is the reader's: the focus leaves it alone.
class Keys {
public:
    static bool Down(const engine::Component& reader, KeyCode key);
    static bool Held(const engine::Component& reader, KeyCode key);
};

}  // namespace ui
