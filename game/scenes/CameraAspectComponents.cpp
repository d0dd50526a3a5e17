#include "game/scenes/CameraAspectComponents.h"

#include <cmath>

#include "platform/ui/Screen.h"

float CameraAspectComponents::Round(float value) {
    // nearbyint follows the default rounding mode, which rounds halves to even.
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * 100.0) / 100.0);
}

void CameraAspectComponents::Awake() {
    const float design = _sizeH / _sizeW;
    const float screen =
        static_cast<float>(ui::Screen::height()) / static_cast<float>(ui::Screen::width());
    auto* camera = GetComponent<ui::Camera>();
    if (camera && design > screen) {
        camera->rect({Round((1.0f - screen / design) * 0.5f), 0.0f, Round(screen / design), 1.0f});
    } else if (camera && design < screen) {
        camera->rect({0.0f, Round((1.0f - design / screen) * 0.5f), 1.0f, Round(design / screen)});
    }
    StartCoroutine(RemoveAfterThisFrame());
}

// A component already marked for removal gets no pre-cull call, so it stays until this frame
// has been drawn with its bars.
engine::Routine CameraAspectComponents::RemoveAfterThisFrame() {
    co_await engine::EndOfFrame();
    engine::Object::Destroy(this);
}

void CameraAspectComponents::OnPreCull() {
    ui::Camera* camera = ui::Camera::main();
    if (!camera) return;
    const ui::Rect viewport = camera->rect();
    camera->rect({0, 0, 1, 1});
    camera->Clear(ui::Color(0, 0, 0, 1));
    camera->rect(viewport);
}
