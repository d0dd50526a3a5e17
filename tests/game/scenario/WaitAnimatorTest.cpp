/*
 * Checks that WaitAnimator deactivates its object once the animator's state has played through,
 * and not earlier.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/scenario/WaitAnimator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AnimatorController.h"

TEST(WaitAnimatorTest, HidesItsObjectOnceTheAnimationHasPlayedThrough) {
    engine::Runtime runtime;
    auto controller = std::make_shared<ui::AnimatorController>();
    controller->AddLayer("Base Layer").AddState("Flash", 0.25f);
    auto* go = engine::GameObject::Create("Effect");
    auto* animator = go->AddComponent<ui::Animator>();
    animator->runtimeAnimatorController(controller);
    go->AddComponent<WaitAnimator>()->animator = animator;

    int frames = 0;
    while (go->activeSelf() && frames < 60) {
        // Read before the step because the component decides on the time already reached. At
        // exactly 1.0 the object stays; it is hidden only once the time has passed 1.0. The
        // state's 0.25 s make at least 15 frames.
        const float seen = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
        runtime.Step();
        ++frames;
        EXPECT_EQ(go->activeSelf(), seen <= 1.0f) << "frame " << frames;
    }
    EXPECT_FALSE(go->activeSelf());
    EXPECT_GE(frames, 15);
}
