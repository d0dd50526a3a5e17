/*
 * A request to leave the story for the title goes through a yes/no dialog here. SetUp loads a
 * story scene, adds a second scene on top and calls OnChangeScene, so each test begins with the
 * dialog already found. The tests then invoke a button's onClick directly and look at three
 * traces: the log for the advertisement request, the fader's cover for the transition, and the
 * scene list for what is loaded.
 */
#include <gtest/gtest.h>

#include "ads/GameAdManager.h"
#include "game/scenes/ChangeTitleScene.h"
#include "game/scenes/Dialog.h"
#include "game/scenes/FadeManager.h"
#include "game/scenes/SpineContent.h"
#include "game/scenes/TransitionerImage.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Find.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using engine::SceneManager;

namespace {

class ChangeTitleSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dialog::UnloadTemplate();
        game::RegisterSpineContent();
        SceneManager::RegisterScene("cts-story", [](engine::Scene&) {
            // The story and the title scene each build a fader, and the added scene has none, so
            // the transition runs on the story's.
            game::AddFader(0);
            auto* canvas = engine::GameObject::Create("DialogCanvas");
            ui::RectTransform::GetOrAdd(canvas);
            canvas->AddComponent<ui::Canvas>();
            engine::GameObject::Create("Back")->AddComponent<ChangeTitleScene>()->_dialogCanvas =
                canvas->transform();
        });
        SceneManager::RegisterScene("cts-extra", [](engine::Scene&) {});
        SceneManager::RegisterScene(ChangeTitleScene::kTitleScene,
                                    [](engine::Scene&) { game::AddFader(0); });
        SceneManager::LoadScene("cts-story");
        runtime.RunFrames(2);
        // Added after the story and additively, so two scenes are loaded when the dialog is
        // answered and the yes test can tell that both go.
        SceneManager::LoadScene("cts-extra", engine::LoadSceneMode::Additive);
        runtime.RunFrames(2);
        engine::FindObjectOfType<ChangeTitleScene>()->OnChangeScene();
        runtime.RunFrames(5);
        dialog = engine::FindObjectOfType<Dialog>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // dialog without checking it again.
        ASSERT_NE(dialog, nullptr);
    }
    // How far the screen is covered: 0 means the picture is clear, and anything above it means a
    // fade is under way.
    float Cover() const {
        return FadeManager::Instance()->Transitioner()->GetComponent<TransitionerImage>()->Range();
    }

    engine::Runtime runtime;
    Dialog* dialog = nullptr;
};

}  // namespace

TEST_F(ChangeTitleSceneTest, AsksWithYesAndNo) {
    EXPECT_EQ(dialog->_txtTitle->text(), ChangeTitleScene::kMessage);
    EXPECT_EQ(dialog->_btnYes->TxtTitle()->text(), ChangeTitleScene::kYes);
    EXPECT_EQ(dialog->_btnNo->TxtTitle()->text(), ChangeTitleScene::kNo);
}

TEST_F(ChangeTitleSceneTest, NoOnlyClosesTheDialog) {
    engine::LogCapture log;
    dialog->_btnNo->onClick.Invoke();
    // One second at 60 frames a second, long enough for a fade or a scene change to show if No had
    // started one.
    runtime.RunFrames(60);
    EXPECT_EQ(engine::FindObjectOfType<Dialog>(), nullptr);
    // The manager's not-initialised message serves as the trace of an advertisement request, so
    // its absence means none was made.
    EXPECT_FALSE(log.Contains(GameAdManager::kNotInit));
    EXPECT_EQ(Cover(), 0.0f);
    EXPECT_NE(SceneManager::GetSceneByName("cts-story"), nullptr);
}

TEST_F(ChangeTitleSceneTest, YesAsksForAnInterstitialBeforeTheFadeAndLoadsOnlyTheTitle) {
    engine::LogCapture log;
    dialog->_btnYes->onClick.Invoke();
    // No frame has run since the press, so the request and the start of the fade both happen
    // inside the click handler.
    EXPECT_TRUE(log.Contains(GameAdManager::kNotInit)) << "the interstitial is asked for first";
    EXPECT_GT(Cover(), 0.0f) << "and the fade has begun";
    runtime.RunFrames(60);
    EXPECT_NE(SceneManager::GetSceneByName(ChangeTitleScene::kTitleScene), nullptr);
    // The story and the scene added over it are both gone, so the title replaces everything that
    // was loaded.
    EXPECT_EQ(SceneManager::GetSceneByName("cts-story"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("cts-extra"), nullptr);
}
