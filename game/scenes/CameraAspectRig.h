#pragma once
// The camera of a scene that can be shown on its own (title, story, chart, dead end, museum;
// overlays such as the settings and the credits draw through the camera of the scene below).
// The letterbox and camera-size components decide the viewport once and the letterbox one
// leaves after its first frame, so this rig decides again, with fresh components, whenever the
// screen changes size: a resized window gets new bars before its first input is mapped.
//
//   CameraAspectRig::Create();   // in a scene builder

#include "platform/engine/Component.h"

namespace ui {
class Camera;
}

class CameraAspectRig : public engine::Component {
public:
    static constexpr const char* kObjectName = "Main Camera";

    // A "Main Camera" object with a black camera, the two aspect components and the rig.
    static ui::Camera* Create();
    // The viewport back to the whole screen, then both aspect components added afresh.
    static void Fit(ui::Camera& camera);

    void Awake() override;
    void OnDestroy() override;

private:
    void Refit();

    int hook_ = 0;
    int width_ = 0;
    int height_ = 0;
};
