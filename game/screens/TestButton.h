#pragma once
// A developer's button that starts the test scenario.

#include "platform/engine/Component.h"

class TestButton : public engine::Component {
public:
    static constexpr const char* kTestLabel = "*测试";

    void OnTestButton();
};
