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

// One text or control as a player meets it, with what may keep it from being read or pressed.
struct ScreenObject {
    enum class Kind { Text, Button, Toggle } kind = Kind::Text;
    std::string path;
    std::string text;        // a text's string, a control's caption
    Rect rect;               // design coordinates
    Rect ink;                // texts: where its lines land (the font's measure), else the rect
    bool offscreen = false;  // not wholly inside the design area
    bool clipped = false;    // cut by its canvas, a scroll view or a mask
    bool overflows = false;  // texts: its lines do not all fit its box
    // The top-most graphic drawn over it (empty: none), the strongest alpha drawn over it, and
    // whether everything drawn over it belongs to a modal layer above it (a dialog's dim).
    std::string coveredBy;
    float coverAlpha = 0;
    bool coveredByModal = false;
    bool underModal = false;  // a modal layer above keeps input from it
    // Behind an opaque layer over the whole design area (another screen on top): its path.
    std::string behindScreen;
    bool reachable = true;    // controls: a press at the centre would reach it
    engine::Ref<engine::Component> widget;

    bool covered() const { return !coveredBy.empty(); }
    // A player can read it: inside the design area and nothing drawn over it hides it. A dialog's
    // dim (up to 70 % black) leaves what is below readable; a panel or a page over it does not.
    static constexpr float kHidingAlpha = 0.7f;
    bool readable() const { return !offscreen && coverAlpha < kHidingAlpha; }
};

class WidgetQuery {
public:
    // Every text that shows and every usable control, in drawing order, surveyed.
    static std::vector<ScreenObject> Survey();
    // What check-layout reports, one line each, about the screen on top (what lies behind an
    // opaque full-screen layer is left out): objects outside the design area, covered by
    // anything but a modal layer above them, controls overlapping one another, texts that do
    // not fit their boxes. Empty when the screen is sound.
    static std::vector<std::string> LayoutProblems();
    // The first text containing `fragment` that a player can read.
    static std::optional<ScreenObject> FindReadableTextContaining(const std::string& fragment);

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
