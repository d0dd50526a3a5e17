#pragma once
// A scroll view: `content` moves inside `viewport` (its own rectangle when no viewport is set),
// dragged by a pointer or turned by the mouse wheel, and is kept inside the view (a content
// smaller than the view sits at the view's top-left). Everything below the view port is clipped
// to it. A drag beyond the event system's threshold turns a press into a scroll: the press then
// clicks nothing.
//
// Normalised positions: vertical 1 shows the top of the content, 0 its bottom; horizontal 0 its
// left edge, 1 its right edge.

#include "platform/engine/Component.h"
#include "platform/engine/SceneChanges.h"
#include "platform/ui/Event.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Roles.h"

namespace ui {

enum class MovementType { Unrestricted, Clamped };

class ScrollRect : public engine::Component {
public:
    ScrollRect() { AddRole(detail::kScrollRectRole); }
    Event<engine::Vector2> onValueChanged{"ScrollRect.onValueChanged"};

    RectTransform* content() const { return content_.Get(); }
    void content(RectTransform* value) {
        if (value != content_.Get()) engine::SceneChanges::Layout();
        content_ = value;
    }
    RectTransform* viewport() const { return viewport_.Get(); }
    void viewport(RectTransform* value) {
        if (value != viewport_.Get()) engine::SceneChanges::Layout();
        viewport_ = value;
    }
    bool horizontal() const { return horizontal_; }
    void horizontal(bool value) { engine::SceneChanges::SetLayout(horizontal_, value); }
    bool vertical() const { return vertical_; }
    void vertical(bool value) { engine::SceneChanges::SetLayout(vertical_, value); }
    MovementType movementType() const { return movementType_; }
    void movementType(MovementType value) { engine::SceneChanges::SetLayout(movementType_, value); }
    // Design units per wheel notch.
    float scrollSensitivity() const { return scrollSensitivity_; }
    void scrollSensitivity(float value) {
        engine::SceneChanges::SetLayout(scrollSensitivity_, value);
    }

    // The rectangle the content is seen through.
    RectTransform* viewRect() const;

    engine::Vector2 normalizedPosition() const;
    void normalizedPosition(engine::Vector2 value);
    float horizontalNormalizedPosition() const;
    void horizontalNormalizedPosition(float value);
    float verticalNormalizedPosition() const;
    void verticalNormalizedPosition(float value);

    // Moves the content by a distance in design units (what a drag or the wheel does), then
    // keeps it in bounds. Axes that do not scroll are left alone.
    void ScrollBy(engine::Vector2 designDelta);
    // Puts a content that strayed out of bounds (it changed size, say) back inside.
    void Clamp();

private:
    // 0..1 along one axis; `vertical` picks the axis.
    float NormalizedAlong(bool vertical) const;
    void SetNormalizedAlong(bool vertical, float value);
    void MoveContent(engine::Vector2 designDelta, bool notify);

    engine::Ref<RectTransform> content_;
    engine::Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movementType_ = MovementType::Clamped;
    float scrollSensitivity_ = 40;
};

}  // namespace ui
