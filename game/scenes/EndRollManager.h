#pragma once
// The credits: once their animation has played through, back to the title with slow fades.

#include "platform/engine/Component.h"
#include "platform/ui/Animator.h"

class EndRollManager : public engine::Component {
public:
    static constexpr float kPollSeconds = 0.1f;
    static constexpr const char* kTitleScene = "title";

    // Set in the scene.
    engine::Ref<ui::Animator> _animator;

    void Start() override;

private:
    engine::Routine WaitForCredits();
};
