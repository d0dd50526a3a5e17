/*
 * Checks when the credits hand over to the title. EndRollManager polls the animator, so the fade
 * may begin up to one poll later than the end of the two-second animation. The credits scene has
 * no fader of its own and is loaded over a story scene whose fader does the covering.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/scenes/EndRollManager.h"
#include "game/scenes/FadeManager.h"
#include "game/scenes/SpineContent.h"
#include "game/scenes/TransitionerImage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/ui/Animator.h"

using engine::SceneManager;

namespace {

// One credits state of `seconds` on layer 0.
std::shared_ptr<ui::AnimatorController> Credits(float seconds) {
    auto controller = std::make_shared<ui::AnimatorController>();
    controller->AddLayer("Base Layer").AddState("Roll", seconds);
    return controller;
}

}  // namespace

TEST(EndRollManagerTest, TitleFollowsOneFullPassOfTheCreditsWithSlowFades) {
    engine::Runtime runtime;
    SceneManager::RegisterScene("er-story", [](engine::Scene&) { game::AddFader(0); });
    SceneManager::RegisterScene("EndRoll", [](engine::Scene&) {
        auto* go = engine::GameObject::Create("EndRoll");
        auto* animator = go->AddComponent<ui::Animator>();
        animator->runtimeAnimatorController(Credits(2.0f));
        go->AddComponent<EndRollManager>()->_animator = animator;
    });
    SceneManager::RegisterScene("title", [](engine::Scene&) { game::AddFader(0); });
    SceneManager::LoadScene("er-story");
    runtime.Step();
    SceneManager::LoadScene("EndRoll", engine::LoadSceneMode::Additive);
    runtime.Step();
    const double start = engine::Time::time();

    // A range of 0 means the screen is open; the first other value marks the start of the fade.
    // The five-second limit ends the wait if none comes.
    auto* cover = FadeManager::Instance()->Transitioner()->GetComponent<TransitionerImage>();
    while (cover->Range() == 0.0f && engine::Time::time() - start < 5) runtime.Step();
    const double fadeStart = engine::Time::time() - start;
    EXPECT_GE(fadeStart, 2.0) << "not before one full pass";
    // For the upper bound, one poll interval and two frames are added to the two seconds.
    EXPECT_LE(fadeStart, 2.0 + EndRollManager::kPollSeconds + 2.0 / 60)
        << "at the first poll after it";

    // 1.5 s fades: 76 steps of 0.02 s before the change.
    runtime.RunFrames(70);
    EXPECT_EQ(SceneManager::GetSceneByName("title"), nullptr);
    runtime.RunFrames(10);
    EXPECT_NE(SceneManager::GetSceneByName("title"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("EndRoll"), nullptr);
}
