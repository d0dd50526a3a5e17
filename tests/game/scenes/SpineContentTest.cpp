/*
 * Drives the story scene through its visible text and captions, from the way it was asked to start
 * to the way back to the title. Enter puts the requested mode and label into DataManager and loads
 * the scene, which shows a sentence built from them. Tap clicks a caption and runs enough frames
 * for a dialog to load and draw, so text can be checked right after it. The title scene registered
 * here is a small substitute that only has to be reachable.
 */
#include "game/scenes/SpineContent.h"

#include <gtest/gtest.h>

#include "game/scenes/CallScenario.h"
#include "game/scenes/Dialog.h"
#include "game/scenes/FadeManager.h"
#include "game/scenes/TransitionerImage.h"
#include "game/state/DataManager.h"
#include "game/state/GameSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WidgetQuery.h"

namespace {

// The stand-in story scene, played as a player would: by what shows and by taps.
class SpineContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Screen::SetResolution(640, 1136);
        game::RegisterSpineContent();
        // The dialog template can stay loaded from an earlier test, so it is dropped here and each
        // test begins from the same state.
        Dialog::UnloadTemplate();
        engine::SceneManager::RegisterScene("title", [](engine::Scene&) {
            game::AddFader(0);
            engine::GameObject::Create("TitleMarker");
        });
    }
    void TearDown() override {
        // These are statics that outlive the fixture. Left alone, they would tell the next test's
        // story scene how to start.
        DataManager::CallMode = CallScenario::Mode::StartGame;
        DataManager::CallLabel.clear();
    }
    void Enter(CallScenario::Mode mode, const std::string& label) {
        // Mode and label are the scene's only instructions, so they have to be set before it
        // loads.
        DataManager::CallMode = mode;
        DataManager::CallLabel = label;
        engine::SceneManager::LoadScene(GameSettings::GameSceneName);
        runtime.RunFrames(3);
    }
    static bool Shows(const std::string& text) { return ui::WidgetQuery::FindTextContaining(text).has_value(); }
    void Tap(const std::string& caption) {
        ASSERT_TRUE(ui::WidgetQuery::ClickControl(caption)) << caption;
        runtime.RunFrames(4);  // the click, the template's load, the dialog's first frame
    }

    engine::Runtime runtime;
};

}  // namespace

TEST_F(SpineContentTest, StoryStandInSaysHowTheStoryWasAskedToStart) {
    const struct {
        CallScenario::Mode mode;
        const char* label;
        const char* shown;
    } cases[] = {
        {CallScenario::Mode::StartLabel, "3开始", "故事将从标签「3开始」开始。"},
        {CallScenario::Mode::StartGame, "", "故事将从头开始。"},
        {CallScenario::Mode::LoadGame, "", "故事将从自动存档继续。"},
    };
    for (const auto& c : cases) {
        // Each round loads the story scene again in the same runtime, so the sentence has to
        // follow the new request and not the previous one.
        Enter(c.mode, c.label);
        EXPECT_TRUE(Shows(c.shown)) << c.shown;
        ASSERT_NE(FadeManager::Instance(), nullptr);
        EXPECT_EQ(FadeManager::Instance()->Transitioner()->GetComponent<TransitionerImage>()->Range(), 0.0f)
            << "entered through a replacing transition, the scene starts open";
    }
}

TEST_F(SpineContentTest, WayBackAsksAndEitherAnswerClosesTheQuestion) {
    Enter(CallScenario::Mode::StartLabel, "0开始");
    Tap("返回标题");
    ASSERT_TRUE(Shows("要返回标题界面吗？"));
    Tap("否");
    EXPECT_FALSE(Shows("要返回标题界面吗？"));
    // Sixty frames are twice what the accepted way back gets below, so a transition wrongly begun
    // by this answer would have finished by now.
    runtime.RunFrames(60);
    EXPECT_NE(engine::SceneManager::GetSceneByName(GameSettings::GameSceneName), nullptr) << "否 only closes";

    Tap("返回标题");
    ASSERT_TRUE(Shows("要返回标题界面吗？"));
    Tap("是");
    EXPECT_FALSE(Shows("要返回标题界面吗？"));
    runtime.RunFrames(30);
    EXPECT_NE(engine::SceneManager::GetSceneByName("title"), nullptr);
    // A count of one shows that the title replaced the story scene and was not added on top of it.
    EXPECT_EQ(engine::SceneManager::sceneCount(), 1);
}
