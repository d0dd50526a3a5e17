/*
 * Turns anchors, pivots, offsets and scales into rectangles on the design area. PlacementOf walks
 * from an object up to its hierarchy root, then works back down the chain, each placement serving
 * as the parent of the next. Nothing is cached here: the rectangle queries start a new walk when
 * they need one, so they reflect the current fields. The sizing helpers write through the property
 * setters, which pass layout changes to SceneChanges.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Roles.h"

namespace ui {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

RectTransform::RectTransform() {
    AddRole(detail::kRectTransformRole);
    NoFrameCalls(this);
}

Vector3 RectTransform::localScale() const { return transform()->localScale; }
void RectTransform::localScale(Vector3 value) { transform()->localScale = value; }

Rect RectTransform::rect() const {
    Rect r = RectTransform::PlacementOf(*gameObject()).local;
    return {-pivot_.x * r.width, -pivot_.y * r.height, r.width, r.height};
}

Rect RectTransform::GetWorldRect() const { return PlacementOf(*gameObject()).world(); }

Rect RectTransform::GetParentRect() const {
    GameObject* parent = gameObject()->ParentObject();
    if (!parent) return Canvas::DesignRect();
    return PlacementOf(*parent).local;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect parent = GetParentRect();
    Vector2 delta = sizeDelta_;
    if (axis == Axis::Horizontal) {
        // The anchors already span part of the parent, so only the rest goes into the delta. With
        // anchors at 0 and 1 in a parent 640 wide, a size of 600 gives 600 - 640 = -40.
        delta.x = size - (anchorMax_.x - anchorMin_.x) * parent.width;
    } else {
        delta.y = size - (anchorMax_.y - anchorMin_.y) * parent.height;
    }
    sizeDelta(delta);
}

void RectTransform::SetFixed(Vector2 anchor, Vector2 size) {
    anchorMin(anchor);
    anchorMax(anchor);
    pivot(anchor);
    anchoredPosition({0, 0});
    sizeDelta(size);
}

void RectTransform::SetStretch(float left, float top, float right, float bottom) {
    anchorMin({0, 0});
    anchorMax({1, 1});
    pivot({0.5f, 0.5f});
    sizeDelta({-(left + right), -(top + bottom)});
    // The centred pivot moves by half the difference of the insets. With left 10 and right 30 in a
    // parent 640 wide, the width is 600 and the pivot sits at 320 - 10 = 310, so the edges land at
    // 10 and 610.
    anchoredPosition({(left - right) * 0.5f, (top - bottom) * 0.5f});
}

RectTransform* RectTransform::GetOrAdd(GameObject* go) {
    if (auto* rt = go->FirstWithRole<RectTransform>(detail::kRectTransformRole)) return rt;
    return go->AddComponent<RectTransform>();
}

Rect RectTransform::Placement::world() const {
    Vector2 a = ToWorld({local.xMin(), local.yMin()});
    Vector2 b = ToWorld({local.xMax(), local.yMax()});
    // A negative scale swaps the mapped corners, so they are sorted to keep width and height from
    // turning negative.
    return Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

RectTransform::Placement RectTransform::RootPlacement() { return Placement{Canvas::DesignRect()}; }

RectTransform::Placement RectTransform::Place(const Placement& parent, const GameObject& child) {
    Vector2 amin{0, 0}, amax{1, 1}, pivot{0.5f, 0.5f}, pos{0, 0}, delta{0, 0};
    Vector3 scale = child.transform()->localScale;
    if (const auto* rt = child.FirstWithRole<RectTransform>(detail::kRectTransformRole)) {
        amin = rt->anchorMin_;
        amax = rt->anchorMax_;
        pivot = rt->pivot_;
        pos = rt->anchoredPosition_;
        delta = rt->sizeDelta_;
    } else {
        // A plain object fills its parent, shifted by its local position.
        pos = {child.transform()->localPosition->x, child.transform()->localPosition->y};
    }
    const Rect& p = parent.local;
    float w = (amax.x - amin.x) * p.width + delta.x;
    float h = (amax.y - amin.y) * p.height + delta.y;
    float px = p.x + (amin.x + (amax.x - amin.x) * pivot.x) * p.width + pos.x;
    float py = p.y + (amin.y + (amax.y - amin.y) * pivot.y) * p.height + pos.y;

    Placement out;
    out.local = {px - pivot.x * w, py - pivot.y * h, w, h};
    // Scale about the pivot, then the parent's map: p -> parent(pivot + s * (p - pivot)).
    out.sx = parent.sx * scale.x;
    out.sy = parent.sy * scale.y;
    // The offset keeps the pivot in place: with px 100, scale 2 and a parent without scale or
    // offset, sx is 2 and tx is -100, so 100 maps to 200 - 100 = 100.
    out.tx = parent.sx * px * (1 - scale.x) + parent.tx;
    out.ty = parent.sy * py * (1 - scale.y) + parent.ty;
    return out;
}

RectTransform::Placement RectTransform::PlacementOf(const GameObject& go) {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &go; o; o = o->ParentObject()) chain.push_back(o);
    Placement placement = RootPlacement();
    bool insideCanvas = false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const auto* canvas = (*it)->FirstWithRole<Canvas>(detail::kCanvasRole);
        // The first enabled canvas from the top restarts the placement at the design area, which
        // drops whatever its ancestors contributed. Canvases below it are placed like ordinary
        // objects.
        if (!insideCanvas && canvas && canvas->enabled()) {
            placement = RootPlacement();
            insideCanvas = true;
        } else {
            placement = Place(placement, **it);
        }
    }
    return placement;
}

RectTransform* RectTransform::PlaceCentered(engine::GameObject* go, engine::Vector2 center, engine::Vector2 size) {
    RectTransform* rt = GetOrAdd(go);
    rt->SetFixed({0, 0}, size);
    // Must follow SetFixed, which puts the pivot at the anchor; with the pivot in the middle, the
    // position set next is the widget's centre.
    rt->pivot({0.5f, 0.5f});
    rt->anchoredPosition(center);
    return rt;
}

}  // namespace ui
