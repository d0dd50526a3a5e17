#include "platform/ui/LayoutRebuilder.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace ui {

namespace {

struct Node {
    int depth;
    engine::GameObject* go;
};

void Collect(engine::GameObject* go, int depth, std::vector<Node>& nodes, std::vector<ScrollRect*>& scrolls) {
    bool layout = false;
    for (const auto& c : go->components()) {
        if (!c->IsAlive() || !c->enabled()) continue;
        if (dynamic_cast<VerticalLayoutGroup*>(c.get()) || dynamic_cast<ContentSizeFitter*>(c.get())) {
            layout = true;
        } else if (auto* s = dynamic_cast<ScrollRect*>(c.get())) {
            scrolls.push_back(s);
        }
    }
    if (layout) nodes.push_back({depth, go});
    for (engine::Transform* child : go->transform()->children()) {
        engine::GameObject* c = child->gameObject();
        if (c->activeSelf() && c->IsAlive()) Collect(c, depth + 1, nodes, scrolls);
    }
}

}  // namespace

void LayoutRebuilder::RebuildAll() {
    // The safe area first: the groups below a fitter are laid out in its final rectangle.
    SafeAreaFitter::FitAll();
    std::vector<Node> nodes;
    std::vector<ScrollRect*> scrolls;
    for (Canvas* canvas : Canvas::ActiveRootCanvases()) Collect(canvas->gameObject(), 0, nodes, scrolls);
    // Deepest first, so a group reads the final size of the groups inside it.
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) { return a.depth > b.depth; });
    for (const Node& n : nodes) {
        for (auto* fitter : n.go->GetComponents<ContentSizeFitter>()) {
            if (fitter->enabled()) fitter->SetLayout();
        }
        for (auto* group : n.go->GetComponents<VerticalLayoutGroup>()) {
            if (group->enabled()) group->SetLayout();
        }
    }
    for (ScrollRect* s : scrolls) s->Clamp();
}

}  // namespace ui
