/*
 * Runs the real credits scene on top of a story scene. One test follows the names through their
 * roll until the title has replaced both scenes; the other checks that the story underneath gets
 * neither Back nor presses meanwhile. EndRollScene::Register has to come before the load, and a
 * Step after it before objects can be looked up.
 */
#include <gtest/gtest.h>

#include "game/scenes/EndRollScene.h"
#include "game/scenes/SpineContent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RectTransform.h"

using engine::SceneManager;

TEST(EndRollSceneTest, NamesRollUpOnceOverTheStoryThenTheTitleFollows) {
    engine::Runtime runtime;
    EndRollScene::Register();
    SceneManager::RegisterScene("ers-story", [](engine::Scene&) { game::AddFader(0); });
    SceneManager::RegisterScene("title", [](engine::Scene&) { game::AddFader(0); });
    SceneManager::LoadScene("ers-story");
    runtime.Step();
    SceneManager::LoadScene(EndRollScene::kName, engine::LoadSceneMode::Additive);
    runtime.Step();

    auto* names = engine::GameObject::Find("Names")->GetComponent<ui::RectTransform>();
    const float start = names->anchoredPosition().y;
    // Seconds turned into frames at 60 per second; the cast drops a fraction, which the six extra
    // frames further down make up for.
    const int halfRoll = static_cast<int>(EndRollScene::kRollSeconds * 60 / 2);
    runtime.RunFrames(halfRoll);
    const float halfWay = names->anchoredPosition().y;
    // A smaller y is further up here.
    EXPECT_LT(halfWay, start) << "the names move up";
    EXPECT_NE(SceneManager::GetSceneByName("ers-story"), nullptr) << "over the story, which stays";

    runtime.RunFrames(halfRoll + 6);  // the roll's end and the next poll
    EXPECT_EQ(SceneManager::GetSceneByName("title"), nullptr);
    runtime.RunFrames(80);  // the 1.5 s cover
    EXPECT_NE(SceneManager::GetSceneByName("title"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName(EndRollScene::kName), nullptr);
    // The title replaces everything, the story below the credits included.
    EXPECT_EQ(SceneManager::GetSceneByName("ers-story"), nullptr);
}

TEST(EndRollSceneTest, TheStoryBelowTakesNoBackOrPressWhileTheNamesRoll) {
    engine::Runtime runtime;
    EndRollScene::Register();
    bool storyWentBack = false;
    engine::GameObject* storyButton = nullptr;
    SceneManager::RegisterScene("ers-story-back", [&](engine::Scene&) {
        storyButton = engine::GameObject::Create("StoryTitleButton");
        storyButton->AddComponent<ui::BackAction>()->action = [&] { storyWentBack = true; };
    });
    SceneManager::LoadScene("ers-story-back");
    runtime.Step();
    // The button is reachable before the credits come, so its being blocked afterwards is their
    // doing.
    ASSERT_TRUE(ui::Modal::Reaches(*storyButton));
    SceneManager::LoadScene(EndRollScene::kName, engine::LoadSceneMode::Additive);
    runtime.Step();

    EXPECT_FALSE(ui::Modal::Reaches(*storyButton));
    // Back counts as handled although the story's action did not run, so the credits must have
    // consumed it.
    EXPECT_TRUE(ui::DispatchBack()) << "the credits take Back";
    EXPECT_FALSE(storyWentBack);
    EXPECT_NE(SceneManager::GetSceneByName(EndRollScene::kName), nullptr) << "and keep rolling";
}
