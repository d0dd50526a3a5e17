/*
 * Each helper fetches or adds the object's RectTransform, sets its anchors and size, and returns
 * it for further changes. Positions are fractions of the parent with y growing downwards.
 */
#include "platform/ui/Anchors.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace ui::anchors {

RectTransform* Pin(engine::GameObject* go, engine::Vector2 where, engine::Vector2 offset,
                   engine::Vector2 size) {
    RectTransform* rt = RectTransform::GetOrAdd(go);
    rt->SetFixed(where, size);
    rt->anchoredPosition(offset);
    return rt;
}

RectTransform* Fill(engine::GameObject* go, float left, float top, float right, float bottom) {
    RectTransform* rt = RectTransform::GetOrAdd(go);
    rt->SetStretch(left, top, right, bottom);
    return rt;
}

// Band(list, 120, 160) becomes Fill(list, 0, 120, 0, 160).
RectTransform* Band(engine::GameObject* go, float top, float bottom, float side) {
    return Fill(go, side, top, side, bottom);
}

RectTransform* TopStrip(engine::GameObject* go, float fromTop, float height, float side) {
    RectTransform* rt = RectTransform::GetOrAdd(go);
    rt->anchorMin({0, 0});
    rt->anchorMax({1, 0});
    rt->pivot({0.5f, 0});
    // The anchors span the parent's width, so x is a difference from it: side 10 in a parent 300
    // wide gives 280. Both y anchors are equal, so y is the height itself.
    rt->sizeDelta({-2 * side, height});
    rt->anchoredPosition({0, fromTop});
    return rt;
}

RectTransform* BottomStrip(engine::GameObject* go, float fromBottom, float height, float side) {
    RectTransform* rt = RectTransform::GetOrAdd(go);
    rt->anchorMin({0, 1});
    rt->anchorMax({1, 1});
    rt->pivot({0.5f, 1});
    rt->sizeDelta({-2 * side, height});
    // Negated because y grows downwards: fromBottom 20 lifts the strip's bottom edge by 20.
    rt->anchoredPosition({0, -fromBottom});
    return rt;
}

}  // namespace ui::anchors
