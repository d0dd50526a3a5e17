#pragma once
// Wipes every saved value, seeds a new progress record and shows the title. It cannot be undone;
// a scene that wants a confirmation puts it in front of the button.

#include "platform/engine/Component.h"

class Reset : public engine::Component {
public:
    static constexpr const char* kTitleScene = "title";

    void OnResetButton();
};
