/*
 * Folds the enabled groups on an object and its ancestors into one effect: alphas multiply, so 0.5
 * under 0.5 gives 0.25, and a single false switches a flag off.
 */
#include "platform/ui/CanvasGroup.h"

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Roles.h"

namespace ui {

CanvasGroup::CanvasGroup() {
    AddRole(detail::kCanvasGroupRole);
    NoFrameCalls(this);
}

CanvasGroup::Effect CanvasGroup::EffectOn(const engine::GameObject* go) {
    // Nearest first; stop at a group that ignores its parents.
    Effect e;
    for (const engine::GameObject* o = go; o; o = o->ParentObject()) {
        bool stop = false;
        detail::ForEachWithRole<const CanvasGroup>(
            *o, detail::kCanvasGroupRole, [&](const CanvasGroup& g) {
                if (!g.IsAlive() || !g.enabled()) return;
                e.alpha *= g.alpha_;
                e.interactable = e.interactable && g.interactable_;
                e.blocksRaycasts = e.blocksRaycasts && g.blocksRaycasts_;
                // Only noted here and acted on after the loop over this object, so its other
                // groups still count before the walk ends.
                stop = stop || g.ignoreParentGroups_;
            });
        if (stop) break;
    }
    return e;
}

}  // namespace ui
