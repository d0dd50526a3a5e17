/*
 * Scrolls by moving the content's anchoredPosition and keeps no scroll offset of its own. Both
 * rectangles are read in design coordinates, so normalised positions follow from where the content
 * lies now. ScrollBy moves silently, clamps and then notifies once; the normalised setters compute
 * a bounded target and notify through MoveContent. Clamp itself raises no event.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace ui {

namespace {

using engine::Vector2;

// View and content along one axis, in design units; hidden() is negative when the content is
// smaller than the view.
struct Extent {
    float viewMin, viewSize, contentMin, contentSize;
    float hidden() const { return contentSize - viewSize; }
};

Extent ExtentAlong(const Rect& view, const Rect& content, bool vertical) {
    if (vertical) return {view.y, view.height, content.y, content.height};
    return {view.x, view.width, content.x, content.width};
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* vp = viewport_.Get()) return vp;
    return RectTransform::GetOrAdd(gameObject());
}

float ScrollRect::NormalizedAlong(bool vertical) const {
    RectTransform* c = content_.Get();
    if (!c) return vertical ? 1.0f : 0.0f;
    Extent e = ExtentAlong(viewRect()->GetWorldRect(), c->GetWorldRect(), vertical);
    float scrolled = e.viewMin - e.contentMin;  // how far the content start is above/left of the view
    // Content that fits reports the start position, which also keeps a zero out of the division
    // below.
    if (e.hidden() <= 0) return vertical ? 1.0f : 0.0f;
    // A view at y 100, 400 tall, over content at y -200, 1000 tall: 300 scrolled of 600 hidden
    // gives n = 0.5.
    float n = scrolled / e.hidden();
    // Vertical 1 is the top (nothing scrolled yet).
    return vertical ? 1.0f - n : n;
}

void ScrollRect::SetNormalizedAlong(bool vertical, float value) {
    RectTransform* c = content_.Get();
    if (!c) return;
    Extent e = ExtentAlong(viewRect()->GetWorldRect(), c->GetWorldRect(), vertical);
    float hidden = std::max(0.0f, e.hidden());
    float n = std::clamp(vertical ? 1.0f - value : value, 0.0f, 1.0f);
    float wantedMin = e.viewMin - n * hidden;
    float delta = wantedMin - e.contentMin;
    MoveContent(vertical ? Vector2{0, delta} : Vector2{delta, 0}, true);
}

Vector2 ScrollRect::normalizedPosition() const { return {NormalizedAlong(false), NormalizedAlong(true)}; }

void ScrollRect::normalizedPosition(Vector2 value) {
    // Each axis notifies separately, so with content set, listeners first hear the new x with the
    // old y.
    SetNormalizedAlong(false, value.x);
    SetNormalizedAlong(true, value.y);
}

float ScrollRect::horizontalNormalizedPosition() const { return NormalizedAlong(false); }
void ScrollRect::horizontalNormalizedPosition(float value) { SetNormalizedAlong(false, value); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedAlong(true); }
void ScrollRect::verticalNormalizedPosition(float value) { SetNormalizedAlong(true, value); }

void ScrollRect::ScrollBy(Vector2 designDelta) {
    if (!horizontal_) designDelta.x = 0;
    if (!vertical_) designDelta.y = 0;
    if (designDelta.x == 0 && designDelta.y == 0) return;
    MoveContent(designDelta, false);
    // Clamped before the event, so listeners get the final position; they are called even when
    // clamping cancels the move.
    Clamp();
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::Clamp() {
    RectTransform* c = content_.Get();
    if (!c || movementType_ == MovementType::Unrestricted) return;
    Rect view = viewRect()->GetWorldRect();
    Rect content = c->GetWorldRect();
    Vector2 fix{0, 0};
    for (bool vertical : {false, true}) {
        Extent e = ExtentAlong(view, content, vertical);
        float d = 0;
        if (e.hidden() <= 0) {
            d = e.viewMin - e.contentMin;  // smaller than the view: pinned to its start
        } else if (e.contentMin > e.viewMin) {
            d = e.viewMin - e.contentMin;
        } else if (e.contentMin + e.contentSize < e.viewMin + e.viewSize) {
            // The content's end falls short of the view's end: content ending at 450 in a view
            // ending at 500 moves by 50.
            d = (e.viewMin + e.viewSize) - (e.contentMin + e.contentSize);
        }
        (vertical ? fix.y : fix.x) = d;
    }
    if (fix.x != 0 || fix.y != 0) MoveContent(fix, false);
}

void ScrollRect::MoveContent(Vector2 designDelta, bool notify) {
    RectTransform* c = content_.Get();
    if (!c) return;
    // anchoredPosition lives in the parent's space: undo the parent's scale.
    float sx = 1, sy = 1;
    if (engine::GameObject* parent = c->gameObject()->ParentObject()) {
        RectTransform::Placement p = RectTransform::PlacementOf(*parent);
        // A zero scale is replaced by 1 to avoid dividing by zero. With a parent scale of 2, a
        // move of 20 design units changes anchoredPosition by 10; the content's own scale plays no
        // part, as it acts about the pivot that moves along.
        sx = p.sx != 0 ? p.sx : 1;
        sy = p.sy != 0 ? p.sy : 1;
    }
    Vector2 pos = c->anchoredPosition();
    c->anchoredPosition({pos.x + designDelta.x / sx, pos.y + designDelta.y / sy});
    if (notify) onValueChanged.Invoke(normalizedPosition());
}

}  // namespace ui
