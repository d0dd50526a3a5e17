#pragma once
// What a player could read and press right now, for drivers that play the game without a
// display (headless scripts, the console mode) and for tests.
//
// Paths are object paths from the scene root ("Canvas/Panel/Label", as Transform::Path gives).
// Lists are in drawing order, so the last entry is the one on top. Clicks are queued as real
// pointer events (press and release at the same point) and go through the same hit testing and
// dispatch as a finger would, on the next frame: a control hidden under an overlay is therefore
// not pressed, the overlay is.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Rect.h"

namespace engine {
class Component;
}

namespace ui {

class Text;

struct VisibleText {
    std::string path;
    std::string text;
    Rect rect;  // design coordinates
    engine::Ref<const Text> widget;
};

enum class ControlKind { Button, Toggle };

struct VisibleControl {
    ControlKind kind = ControlKind::Button;
    std::string path;
    // The text of the control's own Text, else of the first active Text below it; may be empty.
    std::string caption;
    Rect rect;  // design coordinates; a click lands at its centre
    bool isOn = false;  // toggles only
    // A press at the centre would reach this control (nothing else on top catches it there).
    bool reachable = false;
    // Something of it is drawn; false for a transparent tap target.
    bool visible = true;
    engine::Ref<engine::Component> widget;
};

class WidgetQuery {
public:
    // Texts that show: active in the hierarchy, enabled, effective alpha above 0, not empty and
    // at least partly inside the canvas (and their clip).
    static std::vector<VisibleText> VisibleTexts();
    // Buttons and toggles a player could press: usable (interactable, and no CanvasGroup above
    // forbids it) with something of them inside the canvas that shows (effective alpha above 0)
    // or catches presses (a transparent tap target over a message window, `visible` false).
    static std::vector<VisibleControl> VisibleControls();

    // By exact caption; several matches prefer the top-most reachable one, then the top-most.
    static std::optional<VisibleControl> FindControlByCaption(const std::string& caption);
    // By exact object path.
    static std::optional<VisibleControl> FindControlByPath(const std::string& path);
    // Path first, then caption.
    static std::optional<VisibleControl> FindControl(const std::string& captionOrPath);
    // The first visible text (drawing order) equal to `textOrPath` or with that path.
    static std::optional<VisibleText> FindText(const std::string& textOrPath);
    // The first visible text containing `fragment`.
    static std::optional<VisibleText> FindTextContaining(const std::string& fragment);

    // Queues a press and release at the centre of the control. False (nothing queued) when no
    // visible, usable control matches.
    static bool Click(const VisibleControl& control);
    static bool ClickControl(const std::string& captionOrPath);
    // Queues a press and release at a point in design coordinates.
    static void ClickAt(engine::Vector2 designPoint);
};

}  // namespace ui
