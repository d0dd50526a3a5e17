/*
 * Applies the default orthographic size, then replaces it when the screen is narrower than the
 * design ratio.
 */
#include "game/scenes/CameraAspectComponents2.h"

#include "platform/ui/Camera.h"
#include "platform/ui/Screen.h"

void CameraAspectComponents2::Awake() {
    auto* camera = GetComponent<ui::Camera>();
    if (!camera) return;
    camera->orthographicSize(DefaultOrthographicSize);
    const float width = static_cast<float>(ui::Screen::width());
    const float height = static_cast<float>(ui::Screen::height());
    if (width / height < DesignRatioW / DesignRatioH) {
        camera->backgroundColor(ui::Color(0, 0, 0, 0.1f));
        // Orthographic size is half the visible height: 1080 by 2400 gives 2400 / 1080 * 640 *
        // 0.5, about 711.
        camera->orthographicSize(height / width * static_cast<float>(MaxDesignWidth) * 0.5f);
    }
}
