/*
 * Gives every graphic its role and finds its rectangle and root canvas from the object hierarchy.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Roles.h"

namespace ui {

Graphic::Graphic() { AddRole(detail::kGraphicRole); }

RectTransform* Graphic::rectTransform() const { return RectTransform::GetOrAdd(gameObject()); }

Canvas* Graphic::canvas() const {
    Canvas* root = nullptr;
    for (const engine::GameObject* go = gameObject(); go; go = go->ParentObject()) {
        // The walk continues past a match, so the outermost enabled canvas wins.
        if (auto* c = go->FirstWithRole<Canvas>(detail::kCanvasRole); c && c->enabled()) root = c;
    }
    return root;
}

}  // namespace ui
