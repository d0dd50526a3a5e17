#pragma once
// Keeps the design width on screen for screens narrower than 9:16 by growing the camera's
// orthographic size.

#include <cstdint>

#include "platform/engine/Component.h"

class CameraAspectComponents2 : public engine::Component {
public:
    std::int32_t MaxDesignHeight = 1136;
    std::int32_t MaxDesignWidth = 640;
    float DesignRatioW = 9;
    float DesignRatioH = 16;
    float DefaultOrthographicSize = 5;

    void Awake() override;
};
