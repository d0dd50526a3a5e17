#include "game/scenes/CameraAspectRig.h"

#include "game/scenes/CameraAspectComponents.h"
#include "game/scenes/CameraAspectComponents2.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Screen.h"

ui::Camera* CameraAspectRig::Create() {
    auto* go = engine::GameObject::Create(kObjectName);
    auto* camera = go->AddComponent<ui::Camera>();
    // Whatever no canvas covers stays black, as the bars are.
    camera->backgroundColor(ui::Color(0, 0, 0, 1));
    go->AddComponent<CameraAspectComponents2>();
    go->AddComponent<CameraAspectComponents>();
    go->AddComponent<CameraAspectRig>();
    return camera;
}

void CameraAspectRig::Fit(ui::Camera& camera) {
    // The letterbox component leaves a screen of the design's own shape untouched, so the old
    // bars must go first.
    camera.rect({0, 0, 1, 1});
    camera.gameObject()->AddComponent<CameraAspectComponents2>();
    camera.gameObject()->AddComponent<CameraAspectComponents>();
}

void CameraAspectRig::Awake() {
    width_ = ui::Screen::width();
    height_ = ui::Screen::height();
    // Right after the platform's events (a resize among them), before pointer input is mapped
    // to the design area.
    engine::Ref<CameraAspectRig> self(this);
    hook_ = engine::Runtime::Current().AddHook(engine::FramePhase::PlatformEvents, [self] {
        if (self) self->Refit();
    });
}

void CameraAspectRig::OnDestroy() {
    if (engine::Runtime* runtime = engine::Runtime::CurrentOrNull(); runtime && hook_)
        runtime->RemoveHook(hook_);
    hook_ = 0;
}

void CameraAspectRig::Refit() {
    if (!isActiveAndEnabled()) return;
    if (ui::Screen::width() == width_ && ui::Screen::height() == height_) return;
    width_ = ui::Screen::width();
    height_ = ui::Screen::height();
    if (auto* camera = GetComponent<ui::Camera>()) Fit(*camera);
}
