#include <gtest/gtest.h>

#include "game/scenario/NextButton.h"
#include "game/scenes/SpineContent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Input.h"

namespace {

int builds = 0;

// A screen that is one big next button, with the fader its transition runs on.
class NextButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        builds = 0;
        engine::SceneManager::RegisterScene("nb-next", [](engine::Scene&) {
            ++builds;
            game::AddFader(0);
        });
        game::AddFader(0);
        engine::GameObject::Create("Next")->AddComponent<NextButton>()->SceneName = "nb-next";
    }
    void Press() {
        ui::Input::QueueMouseDown({100, 100});
        ui::Input::QueueMouseUp({100, 100});
        runtime.Step();
    }
    engine::Runtime runtime;
};

}  // namespace

TEST_F(NextButtonTest, APressMovesToTheNamedSceneAfterTheFade) {
    runtime.RunFrames(60);
    EXPECT_EQ(builds, 0) << "nothing happens without a press";
    Press();
    runtime.RunFrames(20);
    EXPECT_EQ(builds, 0) << "the screen is still being covered";
    runtime.RunFrames(40);
    EXPECT_EQ(builds, 1);
    EXPECT_NE(engine::SceneManager::GetSceneByName("nb-next"), nullptr);
}

TEST_F(NextButtonTest, ASecondPressTakesTheFaderOverAndTheSceneArrivesOnce) {
    // Each press starts a transition; the later one's fade stops the earlier one's on the shared
    // fader, so the player still lands in the scene exactly once.
    Press();
    Press();
    runtime.RunFrames(120);
    EXPECT_EQ(builds, 1);
    EXPECT_NE(engine::SceneManager::GetSceneByName("nb-next"), nullptr);
}
