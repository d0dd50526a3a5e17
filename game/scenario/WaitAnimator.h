#pragma once
// Hides its object once the animation on the animator's first layer has played through, so a
// one-shot effect can be left in the scene and go away by itself.

#include "platform/engine/Component.h"

namespace ui {
class Animator;
}

class WaitAnimator : public engine::Component {
public:
    engine::Ref<ui::Animator> animator;

    void Update() override;
};
