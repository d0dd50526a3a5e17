/*
 * Loads small scenes holding two, one or no components of a SceneSingleton type and checks what
 * Instance returns in each. Every test goes through Load, which changes the scene and runs a frame
 * before anything is checked. Together they show that the first component wins, that its absence
 * is logged, and that a scene change leaves no old component behind.
 */
#include "game/state/SceneSingleton.h"

#include <gtest/gtest.h>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"

namespace {

// Named after the game's own user of the base, whose warning runs the two words together.
class GameManager : public SceneSingleton<GameManager> {};

class SceneSingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order of creation matters: "first" must get its component before "second" for the
        // test to know which one is refused.
        engine::SceneManager::RegisterScene("ss-pair", [](engine::Scene&) {
            engine::GameObject::Create("first")->AddComponent<GameManager>();
            engine::GameObject::Create("second")->AddComponent<GameManager>();
        });
        engine::SceneManager::RegisterScene("ss-one", [](engine::Scene&) {
            engine::GameObject::Create("only")->AddComponent<GameManager>();
        });
        engine::SceneManager::RegisterScene("ss-none", [](engine::Scene&) { engine::GameObject::Create("filler"); });
    }
    void Load(const char* name) {
        engine::SceneManager::LoadScene(name);
        runtime.Step();
    }
    engine::Runtime runtime;
};

}  // namespace

TEST_F(SceneSingletonTest, SecondComponentInASceneRemovesItsOwnObject) {
    Load("ss-pair");
    runtime.Step();  // the refused one goes at the end of a frame like any destroy
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::Instance()->gameObject()->name(), "first");
    EXPECT_NE(engine::GameObject::Find("first"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("second"), nullptr);
}

TEST_F(SceneSingletonTest, MissingComponentWarnsOnEveryCall) {
    Load("ss-none");
    engine::LogCapture log;
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::Instance(), nullptr);
    // The type name and "is nothing" are joined without a space. Two calls give two entries, so
    // the warning is not limited to the first miss.
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning), (std::vector<std::string>{"GameManageris nothing", "GameManageris nothing"}));
}

TEST_F(SceneSingletonTest, SceneChangeLeadsToTheNewScenesComponent) {
    Load("ss-pair");
    // A Ref turns false once its component is destroyed, so the old one can be tested after the
    // scene change without touching a dead object.
    engine::Ref<GameManager> old(GameManager::Instance());
    Load("ss-one");
    EXPECT_FALSE(old);
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::Instance()->gameObject()->name(), "only");

    // Going from a scene with a component to one without shows that Instance does not hand out the
    // earlier find.
    Load("ss-none");
    engine::LogCapture log;
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("GameManageris nothing"));
}
