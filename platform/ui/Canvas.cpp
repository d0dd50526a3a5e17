/*
 * Keeps the list of living canvases, works out which of them head a widget tree, and maps between
 * design units and screen pixels. The constructor and destructor maintain the list, and
 * ActiveRootCanvases filters and sorts it for drawing. The mapping functions read the main
 * camera's viewport on each call, so a changed viewport needs no refresh here.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneChanges.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Roles.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiRuntime.h"

namespace ui {

namespace {
// Every Canvas object alive, in creation order. Class-wide by nature: drawing and hit testing
// start from it.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

Canvas::Canvas() {
    AddRole(detail::kCanvasRole);
    NoFrameCalls(this);
    Registry().push_back(this);
}

void Canvas::sortingOrder(int value) { engine::SceneChanges::SetLayout(sortingOrder_, value); }

Canvas::~Canvas() { std::erase(Registry(), this); }

void Canvas::Awake() { UiRuntime::EnsureInstalled(); }

// A disabled canvas above does not count, so disabling an outer canvas turns the enabled ones
// directly below it into roots.
bool Canvas::isRootCanvas() const {
    for (const engine::GameObject* go = gameObject()->ParentObject(); go; go = go->ParentObject()) {
        if (const auto* c = go->FirstWithRole<Canvas>(detail::kCanvasRole); c && c->enabled())
            return false;
    }
    return true;
}

// Goes on to the top of the hierarchy instead of stopping at the first match, so the outermost
// enabled canvas wins.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (const engine::GameObject* go = gameObject()->ParentObject(); go; go = go->ParentObject()) {
        if (auto* c = go->FirstWithRole<Canvas>(detail::kCanvasRole); c && c->enabled()) root = c;
    }
    return root;
}

// The design area is fitted into the main camera's viewport, which the scene's letterbox
// component narrows to the design's shape: one rectangle for drawing and for pointer input.
float Canvas::ScaleFactor() {
    const Rect area = Camera::MainViewportPixels();
    // The smaller ratio keeps both sides inside: a 1280 x 1704 viewport gives min(2, 1.5) = 1.5,
    // so the design area is 960 wide with a 160 pixel bar on each side.
    return std::min(area.width / kDesignWidth, area.height / kDesignHeight);
}

Rect Canvas::ScreenViewport() {
    const Rect area = Camera::MainViewportPixels();
    const float s = std::min(area.width / kDesignWidth, area.height / kDesignHeight);
    const float w = kDesignWidth * s;
    const float h = kDesignHeight * s;
    return {area.x + (area.width - w) * 0.5f, area.y + (area.height - h) * 0.5f, w, h};
}

engine::Vector2 Canvas::ScreenToDesign(engine::Vector2 screen) {
    Rect vp = ScreenViewport();
    float s = ScaleFactor();
    return {(screen.x - vp.x) / s, (screen.y - vp.y) / s};
}

engine::Vector2 Canvas::DesignToScreen(engine::Vector2 design) {
    Rect vp = ScreenViewport();
    float s = ScaleFactor();
    return {vp.x + design.x * s, vp.y + design.y * s};
}

std::vector<Canvas*> Canvas::ActiveRootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : Registry()) {
        // The gameObject() test must come before isRootCanvas(), which dereferences it.
        if (!c->IsAlive() || !c->gameObject() || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        // Equal orders fall back to the instance ID, which keeps the order steady between calls.
        if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
        return a->GetInstanceID() < b->GetInstanceID();
    });
    return out;
}

}  // namespace ui
