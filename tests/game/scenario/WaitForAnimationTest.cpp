/*
 * Checks when WaitForAnimation stops holding a coroutine: after one pass of the watched state, or
 * as soon as the animator is in a different one. The tests poll keepWaiting by hand while stepping
 * the runtime, using an animator with two half-second states.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/scenario/WaitForAnimation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AnimatorController.h"

namespace {

// "First" plays half a second, then "Second" once "Go" is set.
std::shared_ptr<const ui::AnimatorController> TwoStates() {
    auto c = std::make_shared<ui::AnimatorController>();
    c->AddParameter("Go", ui::AnimatorParameterType::Bool);
    auto& layer = c->AddLayer("Base Layer");
    auto& first = layer.AddState("First", 0.5f);
    layer.AddState("Second", 0.5f);
    // Without an exit time the transition can fire in the middle of "First", which the early-end
    // test depends on.
    first.transitions.push_back({.destination = "Second",
                                 .hasExitTime = false,
                                 .exitTime = 1,
                                 .conditions = {{"Go", ui::ConditionMode::If, 0}},
                                 .canTransitionToSelf = false});
    return c;
}

class WaitForAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        animator = engine::GameObject::Create("Popup")->AddComponent<ui::Animator>();
        animator->runtimeAnimatorController(TwoStates());
    }
    // Constructed with the fixture, so it is already running when SetUp creates the object.
    engine::Runtime runtime;
    ui::Animator* animator = nullptr;
};

}  // namespace

TEST_F(WaitForAnimationTest, WaitsForOnePassOfTheStateItBeganIn) {
    WaitForAnimation wait(animator, 0);
    int frames = 0;
    while (wait.keepWaiting() && frames < 60) {
        runtime.Step();
        ++frames;
    }
    // 0.5 s at 60 frames a second is exactly 30 steps.
    EXPECT_EQ(frames, 30);
    EXPECT_GE(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
}

TEST_F(WaitForAnimationTest, EndsAsSoonAsTheAnimatorMovesOnEvenMidPass) {
    WaitForAnimation wait(animator, 0);
    // Five of 30 frames, about a sixth of the pass.
    runtime.RunFrames(5);
    ASSERT_TRUE(wait.keepWaiting());
    animator->SetBool("Go", true);
    runtime.Step();
    EXPECT_LT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    EXPECT_FALSE(wait.keepWaiting());
}

TEST_F(WaitForAnimationTest, InitWaitsOnTheStateItIsGiven) {
    WaitForAnimation wait;
    // The state is named by its full path, layer first, then hashed.
    wait.Init(animator, 0, ui::Animator::StringToHash("Base Layer.Second"));
    EXPECT_FALSE(wait.keepWaiting()) << "the animator is in another state";
    animator->Play("Second", 0, 0.0f);
    EXPECT_TRUE(wait.keepWaiting());
}
