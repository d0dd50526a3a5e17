/*
 * Plays a one-second intro and checks that ChangeScenarioScene asks for a new story when the
 * animation has ended, asks once, and ends up in the game scene. The request is watched through
 * the static fields of DataManager, which the test fills with other values beforehand.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/scenes/ChangeScenarioScene.h"
#include "game/scenes/GameManager.h"
#include "game/scenes/SpineContent.h"
#include "game/state/DataManager.h"
#include "game/state/GameSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Animator.h"

using engine::SceneManager;

TEST(ChangeScenarioSceneTest, StoryStartsFromTheBeginningOnceTheIntroHasPlayed) {
    engine::Runtime runtime;
    game::RegisterSpineContent();
    SceneManager::RegisterScene("intro", [](engine::Scene&) {
        game::AddGameManager();
        game::AddFader(0);
        auto* go = engine::GameObject::Create("Intro");
        auto controller = std::make_shared<ui::AnimatorController>();
        controller->AddLayer("Base Layer").AddState("Intro", 1.0f);
        go->AddComponent<ui::Animator>()->runtimeAnimatorController(controller);
        go->AddComponent<ChangeScenarioScene>();
    });
    // Values the component would not write itself, so the switch to StartGame with an empty label
    // can be seen.
    DataManager::CallMode = CallScenario::Mode::StartLabel;
    DataManager::CallLabel = "somewhere";
    SceneManager::LoadScene("intro");
    runtime.RunFrames(55);
    EXPECT_EQ(DataManager::CallMode, CallScenario::Mode::StartLabel)
        << "the intro is still playing";

    runtime.RunFrames(10);
    EXPECT_EQ(DataManager::CallMode, CallScenario::Mode::StartGame);
    EXPECT_EQ(DataManager::CallLabel, "");
    // Put back by hand: a second call in the next five frames would turn it into StartGame again.
    DataManager::CallMode = CallScenario::Mode::StartLabel;
    runtime.RunFrames(5);
    EXPECT_EQ(DataManager::CallMode, CallScenario::Mode::StartLabel) << "called once";
    // Leaves time for the fade and the scene change that follow the call.
    runtime.RunFrames(60);
    EXPECT_NE(SceneManager::GetSceneByName(GameSettings::GameSceneName), nullptr);
}
