#pragma once
// Placement of a widget inside its parent's rectangle: anchors (fractions of the parent), a pivot
// (fraction of its own size), an anchored position (pivot offset from the anchors) and a size
// delta (size beyond what the anchors span). Scale comes from the object's Transform and applies
// around the pivot, to the widget and everything below it.
//
// All fractions and offsets run with y downwards: anchor (0, 0) is the parent's top-left corner,
// (1, 1) its bottom-right. A root canvas always spans the whole design area (640 x 1136); an
// object without a RectTransform fills its parent, moved by its Transform's local position.

#include "platform/engine/Component.h"
#include "platform/engine/SceneChanges.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Rect.h"

namespace ui {

enum class Axis { Horizontal, Vertical };

class RectTransform : public engine::Component {
public:
    RectTransform();

    engine::Vector2 anchorMin() const { return anchorMin_; }
    void anchorMin(engine::Vector2 value) { engine::SceneChanges::SetLayout(anchorMin_, value); }
    engine::Vector2 anchorMax() const { return anchorMax_; }
    void anchorMax(engine::Vector2 value) { engine::SceneChanges::SetLayout(anchorMax_, value); }
    engine::Vector2 pivot() const { return pivot_; }
    void pivot(engine::Vector2 value) { engine::SceneChanges::SetLayout(pivot_, value); }
    engine::Vector2 anchoredPosition() const { return anchoredPosition_; }
    void anchoredPosition(engine::Vector2 value) {
        engine::SceneChanges::SetLayout(anchoredPosition_, value);
    }
    engine::Vector2 sizeDelta() const { return sizeDelta_; }
    void sizeDelta(engine::Vector2 value) { engine::SceneChanges::SetLayout(sizeDelta_, value); }
    // The Transform's local scale.
    engine::Vector3 localScale() const;
    void localScale(engine::Vector3 value);

    // Size and position relative to the pivot, unscaled: x = -pivot.x * width, y = -pivot.y *
    // height.
    Rect rect() const;
    // The rectangle on the canvas in design coordinates, scales of this and every parent applied.
    Rect GetWorldRect() const;
    // The parent's rectangle as this one is laid out in (unscaled, in the parent's own space).
    Rect GetParentRect() const;

    // Changes sizeDelta so that the size along `axis` becomes `size` with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Fixed-size placement: both anchors at `anchor`, the pivot there too, no offset.
    void SetFixed(engine::Vector2 anchor, engine::Vector2 size);
    // Fills the parent with the given insets (left, top, right, bottom).
    void SetStretch(float left = 0, float top = 0, float right = 0, float bottom = 0);

    // The object's RectTransform, added when it has none.
    static RectTransform* GetOrAdd(engine::GameObject* go);
    // The object's RectTransform (added when missing), set to `size` and centred at `center`,
    // in design units from the parent's top-left corner: how scene builders place most widgets.
    static RectTransform* PlaceCentered(engine::GameObject* go, engine::Vector2 center, engine::Vector2 size);

    // How an object lands on the canvas: its rectangle in its parent's unscaled space (`local`)
    // and the map from that space to design coordinates (scale, then offset). Its children are
    // laid out in `local` and mapped the same way.
    struct Placement {
        Rect local;
        float sx = 1, sy = 1, tx = 0, ty = 0;
        engine::Vector2 ToWorld(engine::Vector2 p) const { return {p.x * sx + tx, p.y * sy + ty}; }
        Rect world() const;
    };
    // The design area, where a root canvas is.
    static Placement RootPlacement();
    // `child` placed inside a parent's placement (canvases are not special here).
    static Placement Place(const Placement& parent, const engine::GameObject& child);
    // The placement of any object, from its root canvas (or its hierarchy root) down.
    static Placement PlacementOf(const engine::GameObject& go);

private:
    engine::Vector2 anchorMin_{0.5f, 0.5f};
    engine::Vector2 anchorMax_{0.5f, 0.5f};
    engine::Vector2 pivot_{0.5f, 0.5f};
    engine::Vector2 anchoredPosition_{0, 0};
    engine::Vector2 sizeDelta_{100, 100};
};

}  // namespace ui
