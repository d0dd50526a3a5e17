/*
 * Drives ChangeScene and CloseScene through the scene manager and checks which scenes are loaded
 * afterwards. Both components live in the base scene along with a fader, and their effect shows
 * only once the fade has covered the screen, so the tests run about forty frames after a command
 * before they look.
 */
#include <gtest/gtest.h>

#include "game/scenes/ChangeScene.h"
#include "game/scenes/CloseScene.h"
#include "game/scenes/SpineContent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"

using engine::SceneManager;

namespace {

bool Loaded(const char* name) { return SceneManager::GetSceneByName(name) != nullptr; }

// A base scene with a fader and the components under test; two plain scenes to move to.
class SceneCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pointers are filled in when the scene is built, so they can be used only after the
        // load in this function has run.
        SceneManager::RegisterScene("cmd-base", [this](engine::Scene&) {
            game::AddFader(0);
            auto* go = engine::GameObject::Create("Commands");
            changer = go->AddComponent<ChangeScene>();
            closer = go->AddComponent<CloseScene>();
        });
        SceneManager::RegisterScene("cmd-next", [](engine::Scene&) { game::AddFader(0); });
        SceneManager::RegisterScene("cmd-overlay",
                                    [](engine::Scene&) { engine::GameObject::Create("Overlay"); });
        SceneManager::LoadScene("cmd-base");
        runtime.RunFrames(2);
    }

    engine::Runtime runtime;
    // Both belong to objects of cmd-base and must not be used once that scene has been replaced.
    ChangeScene* changer = nullptr;
    CloseScene* closer = nullptr;
};

}  // namespace

TEST_F(SceneCommandsTest, ChangerReplacesOrAddsBehindTheFade) {
    changer->SceneName = "cmd-overlay";
    changer->IsAddtable = true;
    changer->OnChangeScene();
    runtime.RunFrames(10);
    EXPECT_FALSE(Loaded("cmd-overlay")) << "the cover is still closing";
    runtime.RunFrames(30);
    EXPECT_TRUE(Loaded("cmd-overlay"));
    EXPECT_TRUE(Loaded("cmd-base"));

    // The additive load kept cmd-base, so the same changer can still be used. This time both
    // loaded scenes have to go.
    changer->IsAddtable = false;
    changer->SceneName = "cmd-next";
    changer->OnChangeScene();
    runtime.RunFrames(40);
    EXPECT_TRUE(Loaded("cmd-next"));
    EXPECT_FALSE(Loaded("cmd-base"));
    EXPECT_FALSE(Loaded("cmd-overlay"));
}

TEST_F(SceneCommandsTest, ChangeSceneNameAlwaysReplacesEveryScene) {
    // Set to show that ChangeSceneName pays no attention to it.
    changer->IsAddtable = true;
    changer->ChangeSceneName("cmd-next");
    runtime.RunFrames(40);
    EXPECT_TRUE(Loaded("cmd-next"));
    EXPECT_FALSE(Loaded("cmd-base"));
}

TEST_F(SceneCommandsTest, CloserUnloadsTheNamedSceneOrTheActiveOne) {
    SceneManager::LoadScene("cmd-overlay", engine::LoadSceneMode::Additive);
    runtime.RunFrames(2);
    closer->_sceneName = "cmd-overlay";
    closer->OnCloseScene();
    runtime.RunFrames(40);
    EXPECT_FALSE(Loaded("cmd-overlay"));
    EXPECT_TRUE(Loaded("cmd-base"));

    SceneManager::LoadScene("cmd-overlay", engine::LoadSceneMode::Additive);
    runtime.RunFrames(2);
    // An empty name means the active scene, so the overlay is made active first; otherwise the
    // base scene, which holds the closer, would be the one to go.
    SceneManager::SetActiveScene(SceneManager::GetSceneByName("cmd-overlay"));
    closer->_sceneName.clear();
    closer->OnCloseScene();
    runtime.RunFrames(40);
    EXPECT_FALSE(Loaded("cmd-overlay"));
    EXPECT_TRUE(Loaded("cmd-base"));
}
