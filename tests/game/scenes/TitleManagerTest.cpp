/*
 * Loads the same title scene twice in one runtime and checks that the logo is active the first
 * time and hidden the second, with a static flag carrying the memory between the loads.
 */
#include <gtest/gtest.h>

#include "game/scenes/TitleManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"

TEST(TitleManagerTest, LogoShowsOnlyOnTheFirstTitleOfARun) {
    engine::Runtime runtime;
    // The flag is static, so another test in the same process may have left it set.
    TitleManager::IsInitialized = false;
    engine::Ref<engine::GameObject> logo;
    // The builder runs on every load and writes through the reference, so logo always means the
    // newest scene's object.
    engine::SceneManager::RegisterScene("tm-title", [&logo](engine::Scene&) {
        logo = engine::GameObject::Create("LogoCanvas");
        engine::GameObject::Create("TitleManager")->AddComponent<TitleManager>()->_logoCanvas =
            logo;
    });
    engine::SceneManager::LoadScene("tm-title");
    runtime.Step();
    ASSERT_TRUE(logo);
    EXPECT_TRUE(logo->activeSelf());
    EXPECT_TRUE(TitleManager::IsInitialized);

    engine::SceneManager::LoadScene("tm-title");
    runtime.Step();
    ASSERT_TRUE(logo);
    EXPECT_FALSE(logo->activeSelf()) << "hidden from the start the second time";
}
