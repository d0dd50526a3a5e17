#pragma once
// Fits the fixed design size to the screen by narrowing the camera's viewport, once, and paints
// the bars around it black in the frame it does so. It removes itself afterwards.

#include "platform/engine/Component.h"
#include "platform/ui/Camera.h"

class CameraAspectComponents : public engine::Component, public ui::IPreCullHandler {
public:
    float _sizeH = 1136;
    float _sizeW = 640;

    // Screen fractions are kept to two decimals, halves to even.
    static float Round(float value);

    void Awake() override;
    void OnPreCull() override;

private:
    engine::Routine RemoveAfterThisFrame();
};
