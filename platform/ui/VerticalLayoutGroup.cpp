/*
 * Measures a column of children and places them in it. LayoutChildren gathers the preferred and
 * current size of each child that takes part, and both the measuring methods and SetLayout choose
 * between the two by the childControl flags. Measuring recurses through nested groups, while
 * SetLayout alone writes positions and sizes.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Roles.h"

namespace ui {

namespace {

struct Child {
    RectTransform* rt;
    float prefW, prefH;  // preferred sizes
    float curW, curH;    // sizes as they stand
};

std::vector<Child> LayoutChildren(const engine::GameObject& go, const Rect& groupRect) {
    std::vector<Child> out;
    for (engine::Transform* t : go.transform()->children()) {
        engine::GameObject* c = t->gameObject();
        if (!c->activeSelf() || !c->IsAlive()) continue;
        const auto* element = c->FirstWithRole<LayoutElement>(detail::kLayoutElementRole);
        if (element && element->enabled() && element->ignoreLayout()) continue;
        RectTransform* rt = RectTransform::GetOrAdd(c);
        // The anchors' share of the group plus sizeDelta: stretched from 0 to 1 in a group 300
        // wide with a sizeDelta of -20, the child is 280 wide.
        float curW = (rt->anchorMax().x - rt->anchorMin().x) * groupRect.width + rt->sizeDelta().x;
        float curH = (rt->anchorMax().y - rt->anchorMin().y) * groupRect.height + rt->sizeDelta().y;
        float prefW = curW, prefH = curH;
        // A nested group is asked for its height only; its preferred width stays the current one
        // unless a LayoutElement gives another.
        if (const auto* inner = c->FirstWithRole<VerticalLayoutGroup>(detail::kLayoutGroupRole);
            inner && inner->enabled()) {
            prefH = inner->preferredHeight();
        }
        // Comes after the nested group so that an explicit preferred size wins. A negative value
        // means none is set.
        if (element && element->enabled()) {
            if (element->preferredWidth() >= 0) prefW = element->preferredWidth();
            if (element->preferredHeight() >= 0) prefH = element->preferredHeight();
        }
        out.push_back({rt, prefW, prefH, curW, curH});
    }
    return out;
}

}  // namespace

float VerticalLayoutGroup::preferredHeight() const {
    Rect r = RectTransform::PlacementOf(*gameObject()).local;
    auto children = LayoutChildren(*gameObject(), r);
    float total = padding_.top + padding_.bottom;
    for (const Child& c : children) total += childControlHeight_ ? c.prefH : c.curH;
    // Gaps lie between children only, and the guard keeps size() - 1 from wrapping around when
    // there are none.
    if (!children.empty()) total += spacing_ * static_cast<float>(children.size() - 1);
    return total;
}

float VerticalLayoutGroup::preferredWidth() const {
    Rect r = RectTransform::PlacementOf(*gameObject()).local;
    float widest = 0;
    for (const Child& c : LayoutChildren(*gameObject(), r)) widest = std::max(widest, childControlWidth_ ? c.prefW : c.curW);
    return padding_.left + padding_.right + widest;
}

float VerticalLayoutGroup::SetLayout() {
    Rect r = RectTransform::PlacementOf(*gameObject()).local;
    auto children = LayoutChildren(*gameObject(), r);
    const float availW = r.width - padding_.left - padding_.right;
    const float availH = r.height - padding_.top - padding_.bottom;
    const float n = static_cast<float>(children.size());

    std::vector<float> h(children.size()), w(children.size()), cell(children.size());
    float stack = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Child& c = children[i];
        h[i] = childControlHeight_ ? c.prefH : c.curH;
        // Forced width expansion matters only while the group controls the width.
        w[i] = childControlWidth_ ? (childForceExpandWidth_ ? availW : c.prefW) : c.curW;
        stack += h[i];
    }
    if (!children.empty()) stack += spacing_ * (n - 1);
    const float preferred = padding_.top + stack + padding_.bottom;

    // Forced expansion shares the spare height among the cells.
    float extra = (childForceExpandHeight_ && !children.empty()) ? std::max(0.0f, availH - stack) / n : 0;
    // With 200 available, heights 40 and 60 and spacing 10, stack is 110 and extra 45, so the
    // cells are 85 and 105 and the column fills all 200.
    float cellsHeight = stack + extra * n;
    // A stack taller than the space starts at the top padding and runs out at the bottom, whatever
    // the alignment.
    float y = padding_.top + VerticalFraction(childAlignment_) * std::max(0.0f, availH - cellsHeight);
    for (std::size_t i = 0; i < children.size(); ++i) {
        cell[i] = h[i] + extra;
        // An uncontrolled child keeps its height and is aligned inside its larger cell by cy
        // below.
        if (childControlHeight_) h[i] = cell[i];
        RectTransform* rt = children[i].rt;
        float x = padding_.left + HorizontalFraction(childAlignment_) * (availW - w[i]);
        float cy = y + VerticalFraction(childAlignment_) * (cell[i] - h[i]);
        engine::Vector2 pivot = rt->pivot();
        // With both anchors at one corner, sizeDelta is the size itself, so the next measurement
        // reads back exactly what is written here.
        rt->anchorMin({0, 0});
        rt->anchorMax({0, 0});
        rt->sizeDelta({w[i], h[i]});
        // The position is that of the pivot: x 10, width 100 and pivot 0.5 give 60.
        rt->anchoredPosition({x + pivot.x * w[i], cy + pivot.y * h[i]});
        y += cell[i] + spacing_;
    }
    return preferred;
}

}  // namespace ui
