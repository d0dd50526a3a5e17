#include "platform/ui/LayoutRebuilder.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneChanges.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Roles.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace ui {

namespace {

struct Node {
    int depth;
    engine::GameObject* go;
};

void Collect(engine::GameObject* go, int depth, std::vector<Node>& nodes,
             std::vector<ScrollRect*>& scrolls) {
    constexpr std::uint32_t kLays = detail::kLayoutGroupRole | detail::kSizeFitterRole;
    bool layout = false;
    if (go->roles() & (kLays | detail::kScrollRectRole)) {
        for (const auto& c : go->components()) {
            if (!c->IsAlive() || !c->enabled()) continue;
            if (c->roles() & kLays) {
                layout = true;
            } else if (c->roles() & detail::kScrollRectRole) {
                scrolls.push_back(static_cast<ScrollRect*>(c.get()));
            }
        }
    }
    if (layout) nodes.push_back({depth, go});
    for (engine::Transform* child : go->transform()->children()) {
        engine::GameObject* c = child->gameObject();
        if (c->activeSelf() && c->IsAlive()) Collect(c, depth + 1, nodes, scrolls);
    }
}

// The layout counter after the last pass that moved nothing: while it stands, another pass would
// move nothing either.
std::uint64_t settled = 0;

void Pass() {
    // The safe area first: the groups below a fitter are laid out in its final rectangle.
    SafeAreaFitter::FitAll();
    std::vector<Node> nodes;
    std::vector<ScrollRect*> scrolls;
    for (Canvas* canvas : Canvas::ActiveRootCanvases()) Collect(canvas->gameObject(), 0, nodes, scrolls);
    // Deepest first, so a group reads the final size of the groups inside it.
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) { return a.depth > b.depth; });
    for (const Node& n : nodes) {
        detail::ForEachWithRole<ContentSizeFitter>(*n.go, detail::kSizeFitterRole,
                                                   [](ContentSizeFitter& fitter) {
                                                       if (fitter.enabled()) fitter.SetLayout();
                                                   });
        detail::ForEachWithRole<VerticalLayoutGroup>(*n.go, detail::kLayoutGroupRole,
                                                     [](VerticalLayoutGroup& group) {
                                                         if (group.enabled()) group.SetLayout();
                                                     });
    }
    for (ScrollRect* s : scrolls) s->Clamp();
}

}  // namespace

void LayoutRebuilder::RebuildAll() {
    if (engine::SceneChanges::layout() == settled) return;
    const std::uint64_t before = engine::SceneChanges::layout();
    Pass();
    // A pass that moved something may have moved what another group reads: the next call runs
    // one more, as every call did before there was a counter.
    if (engine::SceneChanges::layout() == before) settled = before;
}

}  // namespace ui
