#pragma once
// A whole screen that is one "next" button: any press of the primary pointer moves on to the
// scene named here, with the standard transition.

#include <string>

#include "platform/engine/Component.h"

class NextButton : public engine::Component {
public:
    std::string SceneName;

    void Update() override;
};
