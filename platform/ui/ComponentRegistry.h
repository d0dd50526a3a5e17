#pragma once
// Private to platform/ui: the live components of one kind that register themselves (modal layers,
// back actions, the banner's reserved strips, safe-area fitters), so the one place that decides
// for all of them can walk them without a search of the scene.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace ui::detail {

// Every constructed T, in creation order; T adds itself in its constructor and removes itself in
// its destructor.
template <class T>
std::vector<T*>& Registry() {
    static std::vector<T*> list;
    return list;
}

// Alive, not about to be destroyed, and active and enabled in the hierarchy.
inline bool Live(const engine::Component* c) {
    return c->IsAlive() && !c->IsDestroyPending() && c->gameObject() && c->isActiveAndEnabled();
}

}  // namespace ui::detail
