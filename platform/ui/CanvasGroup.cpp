#include "platform/ui/CanvasGroup.h"

#include <vector>

#include "platform/engine/GameObject.h"

namespace ui {

CanvasGroup::Effect CanvasGroup::EffectOn(const engine::GameObject* go) {
    // Nearest first; stop at a group that ignores its parents.
    Effect e;
    for (const engine::GameObject* o = go; o; o = o->ParentObject()) {
        bool stop = false;
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->IsAlive() || !g->enabled()) continue;
            e.alpha *= g->alpha_;
            e.interactable = e.interactable && g->interactable_;
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts_;
            stop = stop || g->ignoreParentGroups_;
        }
        if (stop) break;
    }
    return e;
}

}  // namespace ui
