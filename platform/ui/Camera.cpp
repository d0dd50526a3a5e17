/*
 * Keeps a list of all cameras in creation order and picks the usable ones from it on each query.
 * Before drawing, the pre-cull pass goes through them by depth, running the shared callbacks and
 * then the handlers on each camera's own object. Clears requested along the way collect in the
 * camera until they are taken.
 */
#include "platform/ui/Camera.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Screen.h"

namespace ui {

namespace {

std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

struct Callback {
    int id;
    std::function<void(Camera&)> fn;
};
struct Callbacks {
    std::vector<Callback> list;
    // Ids count up from 1 and are not reused after a removal.
    int nextId = 1;
};
Callbacks& PreCull() {
    static Callbacks callbacks;
    return callbacks;
}

bool Usable(const Camera* c) { return c->IsAlive() && c->gameObject() && c->isActiveAndEnabled(); }

}  // namespace

Camera::Camera() { Registry().push_back(this); }

Camera::~Camera() { std::erase(Registry(), this); }

// Leaves the list empty, so each request is handed out once.
std::vector<Camera::ClearRequest> Camera::TakeClearRequests() { return std::exchange(clears_, {}); }

Camera* Camera::main() {
    for (Camera* c : Registry()) {
        if (Usable(c)) return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry()) {
        if (Usable(c)) out.push_back(c);
    }
    // The sort must be stable to keep creation order among cameras of equal depth.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth_ < b->depth_; });
    return out;
}

int Camera::AddPreCullCallback(std::function<void(Camera&)> callback) {
    int id = PreCull().nextId++;
    PreCull().list.push_back({id, std::move(callback)});
    return id;
}

void Camera::RemovePreCullCallback(int id) {
    std::erase_if(PreCull().list, [id](const Callback& c) { return c.id == id; });
}

void Camera::RunPreCull() {
    // Working on a copy means a callback removed during the pass still runs this time, and one
    // added waits for the next pass.
    auto callbacks = PreCull().list;  // a callback may remove itself
    for (auto& c : callbacks) {
        engine::Runtime::Guarded("Camera pre-cull callback", [&] { c.fn(*this); });
    }
    // Handlers are gathered before any runs, so one that changes the object's components does not
    // disturb the loop over them.
    std::vector<engine::Component*> handlers;
    for (const auto& c : gameObject()->components()) {
        if (dynamic_cast<IPreCullHandler*>(c.get())) handlers.push_back(c.get());
    }
    for (engine::Component* c : handlers) {
        // Checked just before each call, since an earlier handler may have disabled or destroyed
        // this one.
        if (!c->IsAlive() || c->IsDestroyPending() || !c->isActiveAndEnabled()) continue;
        engine::Runtime::Guarded(c->TypeName() + ".OnPreCull on '" + c->name() + "'",
                                 [&] { dynamic_cast<IPreCullHandler*>(c)->OnPreCull(); });
    }
}

void Camera::RunPreCullAll() {
    for (Camera* c : allCameras()) c->RunPreCull();
}

Rect Camera::PixelRect(const Rect& viewport, int screenWidth, int screenHeight) {
    // Viewports count y from the bottom of the screen; pixels from the top.
    const auto w = static_cast<float>(screenWidth);
    const auto h = static_cast<float>(screenHeight);
    auto px = [](float v) { return static_cast<float>(std::lround(v)); };
    // Edges are rounded, not sizes, so neighbouring viewports meet without a gap. On a 1281 pixel
    // wide screen, two halves share the edge 640.5, rounded to 641, and get widths 641 and 640.
    const float l = px(viewport.x * w);
    const float r = px((viewport.x + viewport.width) * w);
    // The top edge comes from the viewport's upper end: y 0.1 and height 0.8 on 720 pixels give
    // top 72 and bottom 648.
    const float t = px((1.0f - viewport.y - viewport.height) * h);
    const float b = px((1.0f - viewport.y) * h);
    return {l, t, r - l, b - t};
}

Rect Camera::MainViewportPixels() {
    const Camera* camera = main();
    return PixelRect(camera ? camera->rect_ : Rect{0, 0, 1, 1}, Screen::width(), Screen::height());
}

}  // namespace ui
