#pragma once
// Private to platform/ui: the roles its components are tagged with (Component::roles), so that
// the layout pass and the draw list find them on an object without casting or collecting.

#include <cstdint>

#include "platform/engine/GameObject.h"

namespace ui::detail {

enum Role : std::uint32_t {
    kRectTransformRole = 1u << 0,
    kCanvasRole = 1u << 1,
    kCanvasGroupRole = 1u << 2,
    kGraphicRole = 1u << 3,
    kScrollRectRole = 1u << 4,
    kRectMaskRole = 1u << 5,
    kLayoutGroupRole = 1u << 6,
    kSizeFitterRole = 1u << 7,
    kLayoutElementRole = 1u << 8,
};

// Calls `f(T&)` for every component of `go` tagged with `role` that is not about to be
// destroyed, in attachment order (what GetComponents<T> lists), without a copy of the list.
template <class T, class F>
void ForEachWithRole(const engine::GameObject& go, std::uint32_t role, F&& f) {
    if (!(go.roles() & role)) return;
    for (const auto& c : go.components()) {
        if ((c->roles() & role) && !c->IsDestroyPending()) f(*static_cast<T*>(c.get()));
    }
}

}  // namespace ui::detail
