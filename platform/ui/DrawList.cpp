/*
 * Turns the widget trees into one flat list in drawing order. Build starts a walk at each active
 * root canvas, and Visit recurses from there, handing placement, clip and group effect down to the
 * children. Emit combines these with a graphic's own settings into a DrawItem. Drawing and hit
 * testing share this walk; includeHidden decides whether invisible items stay in the list.
 */
#include "platform/ui/DrawList.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Roles.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace ui {

namespace {

using engine::GameObject;
using Placement = RectTransform::Placement;

// One walker serves a whole Build. What differs per branch travels as arguments to Visit, while
// canvas and viewports are shared state that has to be right before each root is visited.
struct Walker {
    std::vector<DrawItem>& out;
    bool includeHidden;
    const Canvas* canvas = nullptr;
    // View ports of scroll views above the current object that are not the scroll view's own
    // object: their subtrees get clipped once the walk reaches them.
    std::vector<const GameObject*> viewports;

    // The effect is taken by value, so changes made here reach this object's graphics and its
    // children but not its siblings.
    void Visit(const GameObject& go, const Placement& placement, const Rect& clip,
               CanvasGroup::Effect effect) {
        detail::ForEachWithRole<const CanvasGroup>(
            go, detail::kCanvasGroupRole, [&](const CanvasGroup& g) {
                if (!g.IsAlive() || !g.enabled()) return;
                // Drops what was inherited before this group's own values apply: with 0.5 from
                // above and an own alpha of 0.8, the result is 0.8 and not 0.4.
                if (g.ignoreParentGroups()) effect = CanvasGroup::Effect{};
                effect.alpha *= g.alpha();
                effect.interactable = effect.interactable && g.interactable();
                effect.blocksRaycasts = effect.blocksRaycasts && g.blocksRaycasts();
            });

        const Rect world = placement.world();
        if (go.roles() & detail::kGraphicRole) {
            const Rect local = LocalOf(go, placement, world);
            detail::ForEachWithRole<const Graphic>(go, detail::kGraphicRole,
                                                   [&](const Graphic& graphic) {
                                                       if (!graphic.IsAlive() || !graphic.enabled())
                                                           return;
                                                       Emit(graphic, world, local, clip, effect);
                                                   });
        }

        // Narrowed only for the children; the object's own graphics were already emitted with the
        // incoming clip, so a mask does not cut its own background.
        Rect childClip = clip;
        bool clips = false;
        if (const auto* mask = go.FirstWithRole<RectMask2D>(detail::kRectMaskRole);
            mask && mask->enabled()) {
            clips = true;
        }
        std::size_t pushed = 0;
        detail::ForEachWithRole<const ScrollRect>(go, detail::kScrollRectRole,
                                                  [&](const ScrollRect& scroll) {
                                                      if (!scroll.IsAlive() || !scroll.enabled())
                                                          return;
                                                      RectTransform* vp = scroll.viewport();
                                                      // Without a separate view port the scroll view clips
                                                      // its own children. Otherwise the view port's object
                                                      // is remembered, and clipping starts when the walk
                                                      // arrives there.
                                                      if (!vp || vp->gameObject() == &go) {
                                                          clips = true;
                                                      } else {
                                                          viewports.push_back(vp->gameObject());
                                                          ++pushed;
                                                      }
                                                  });
        if (std::find(viewports.begin(), viewports.end(), &go) != viewports.end()) clips = true;
        // Intersecting can only shrink the area, so a nested mask never shows more than the one
        // around it.
        if (clips) childClip = Rect::Intersect(childClip, world);

        for (const engine::Transform* child : go.transform()->children()) {
            const GameObject* c = child->gameObject();
            // Skipping the child skips its whole subtree, so descendants of an inactive object
            // need no test of their own.
            if (!c->activeSelf() || !c->IsAlive()) continue;
            Visit(*c, RectTransform::Place(placement, *c), childClip, effect);
        }
        // Removes just the entries this object pushed. The list works as a stack, and siblings
        // must find it as it was before this visit.
        viewports.resize(viewports.size() - pushed);
    }

    static Rect LocalOf(const GameObject& go, const Placement& placement, const Rect& world) {
        const auto* rt = go.FirstWithRole<RectTransform>(detail::kRectTransformRole);
        if (!rt) return {0, 0, world.width, world.height};
        const engine::Vector2 pivot = rt->pivot();
        const Rect& r = placement.local;
        // The origin lies at the pivot: a 200 x 100 widget with pivot (0.5, 0.5) gives (-100, -50,
        // 200, 100).
        return {-pivot.x * r.width, -pivot.y * r.height, r.width, r.height};
    }

    void Emit(const Graphic& graphic, const Rect& world, const Rect& local, const Rect& clip,
              const CanvasGroup::Effect& effect) {
        DrawItem item;
        item.kind = graphic.kind();
        item.graphic = &graphic;
        // The static casts trust kind(), so a graphic class must report the kind that matches its
        // real type.
        switch (item.kind) {
            case GraphicKind::Image: item.image = static_cast<const Image*>(&graphic); break;
            case GraphicKind::RawImage: item.rawImage = static_cast<const RawImage*>(&graphic); break;
            case GraphicKind::Text: item.text = static_cast<const Text*>(&graphic); break;
            case GraphicKind::Shape: break;
        }
        item.canvas = canvas;
        item.material = graphic.material().get();
        item.rect = world;
        item.local = local;
        // A colour alpha of 0.8 under a group at 0.5, with a renderer alpha of 1, gives 0.4.
        item.alpha = graphic.color().a * effect.alpha * graphic.rendererAlpha();
        item.color = graphic.color();
        item.color.a = item.alpha;
        item.clip = clip;
        item.blocksRaycasts = effect.blocksRaycasts;
        item.interactable = effect.interactable;
        if (!includeHidden && (item.alpha <= 0 || Rect::Intersect(world, clip).empty())) return;
        out.push_back(item);
    }
};

}  // namespace

std::vector<DrawItem> DrawList::Build() {
    std::vector<DrawItem> out;
    Build(out, false);
    return out;
}

void DrawList::Build(std::vector<DrawItem>& out, bool includeHidden) {
    out.clear();
    Walker walker{out, includeHidden, nullptr, {}};
    for (const Canvas* canvas : Canvas::ActiveRootCanvases()) {
        walker.canvas = canvas;
        walker.viewports.clear();
        // Each root starts with the full design area and a neutral effect. Enabled canvases nested
        // inside are not roots; the walk reaches them as ordinary children.
        walker.Visit(*canvas->gameObject(), RectTransform::RootPlacement(), Canvas::DesignRect(), CanvasGroup::Effect{});
    }
}

}  // namespace ui
