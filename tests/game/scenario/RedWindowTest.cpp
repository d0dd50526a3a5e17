/*
 * The answer window is tested on the real story screen. A story command arms a label, a tap opens
 * the popup if the chapter takes an answer, and Yes jumps to the armed label after a delay while
 * No closes the popup and keeps it. Progress is read from the page text, the popup's objects, the
 * animator state and the log. The rules on when an answer is allowed come from static DataManager
 * fields, which SetUp and TearDown both reset. Waits are counted in frames, 60 to the second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "game/scenario/RedWindow.h"
#include "game/scenario/StoryWidgets.h"
#include "game/state/DataManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/scenario/MainGameView.h"
#include "platform/scenario/Parser.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/ScenarioUi.h"
#include "platform/scenario/SendMessageCommand.h"
#include "platform/scenario/TitleView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/WidgetQuery.h"
#include "support/SourceTree.h"

namespace {

// Each branch has its own page text, so the current page tells which way the story went: 死路。 after
// the wrong choice, 正确路线。 after the right one. The same right branch is the target when a test
// arms 3正解.
scenario::Program Chapter() {
    scenario::Program program;
    scenario::Diagnostics errors;
    program.Add(scenario::Parser::Parse("chapter.txt",
                                        "*3开始\n"
                                        "第一页。\n"
                                        "第二页。\n"
                                        "? 相信他 -> 3不正解\n"
                                        "? 拦住他 -> 3正解\n"
                                        "*3不正解\n"
                                        "死路。\n"
                                        "*3正解\n"
                                        "正确路线。\n")
                    .script,
                errors);
    return program;
}

// The command as the story would send it, with the label as its argument. Tests pass it straight
// to the window, so nothing has to be written into the script.
scenario::SendMessageCommand AnswerCommand(const std::string& label) {
    scenario::SendMessageCommand c;
    c.name = "Answer";
    c.argument = label;
    return c;
}

// The story screen with its real answer window and popup animation, a chapter playing at its
// first page.
class RedWindowTest : public ::testing::Test {
protected:
    // Controls are found by their path in the object tree, so renaming or moving one of these
    // objects breaks the clicks below.
    static constexpr const char* kAnswerWindow =
        "StoryWidgets/SafeArea/AnswerWindowFrame/AnswerWindow";
    static constexpr const char* kYes = "StoryWidgets/AnswerPopup/Popup/Yes";
    static constexpr const char* kNo = "StoryWidgets/AnswerPopup/Popup/No";

    void SetUp() override {
        // Chapter 3 with both flags off is a case in which a tap opens the popup; tests that need
        // another situation change these values afterwards.
        DataManager::ChapterNumber = 3;
        DataManager::NoDeadend = false;
        DataManager::IsChecked = false;
        auto* go = engine::GameObject::Create("ScenarioEngine");
        player = go->AddComponent<scenario::ScenarioEngine>();
        views = scenario::ScenarioUi::Build(*player);
        // The widgets are built on top of the scenario views, so the views must exist first.
        widgets = StoryWidgets::Build(views, engine::GameObject::Create("Receiver"));
        window = widgets.redWindow;
        // The program has to be set before StartLabel can find 3开始 in it.
        player->SetProgram(Chapter());
        views.title->gameObject()->SetActive(false);
        views.mainGame->StartLabel("3开始");
        runtime.RunFrames(2);
    }
    void TearDown() override {
        DataManager::ChapterNumber = 1;
        DataManager::NoDeadend = false;
        DataManager::IsChecked = false;
    }

    std::string Page() const { return player->playback().fullText(); }
    // True only when the popup is up and the answer window is put away, so a half-finished change
    // does not count.
    bool PopupUp() const {
        return window->CanvasPopupFilter->activeSelf() &&
               !window->MessageWindowButton->activeSelf();
    }
    bool Playing(const char* state) const {
        return window->animator->GetCurrentAnimatorStateInfo(0).shortNameHash ==
               ui::Animator::StringToHash(state);
    }
    // A real press on one of the story's controls, handled in the frame that follows.
    void Click(const std::string& path) {
        // A failed assertion in a helper ends the helper, not the test, so the path is printed to
        // show which control was missing.
        ASSERT_TRUE(ui::WidgetQuery::ClickControl(path)) << path;
        runtime.Step();
    }
    void Open() {
        Click(kAnswerWindow);
        // A third of a second, after which the popup must be up and its Open state current.
        runtime.RunFrames(20);
        ASSERT_TRUE(PopupUp());
        ASSERT_TRUE(Playing("Open"));
    }
    // Reads on, as a tap on the message window does, until the choices are up.
    void ReadToTheChoice() {
        // Ten taps are a cap: the chapter has two pages before its choices, and a story that never
        // reaches them fails the assertion instead of looping on.
        for (int i = 0; i < 10 && player->state() != scenario::RunState::Choice; ++i) {
            player->Tap();
            runtime.RunFrames(2);
        }
        ASSERT_EQ(player->state(), scenario::RunState::Choice);
    }
    // Looks at the whole hierarchy, so a window hidden through a parent counts as away too, while
    // PopupUp and FramesUntilWindowBack read the window's own flag.
    bool WindowOffered() const { return window->MessageWindowButton->activeInHierarchy(); }
    // Frames until the answer window is back, at most `limit`.
    int FramesUntilWindowBack(int limit) {
        for (int i = 1; i <= limit; ++i) {
            runtime.Step();
            if (window->MessageWindowButton->activeSelf()) return i;
        }
        return -1;
    }

    engine::Runtime runtime;
    engine::LogCapture log;
    scenario::ScenarioEngine* player = nullptr;
    scenario::ScenarioUi views;
    StoryWidgets widgets;
    RedWindow* window = nullptr;
};

// The same screen with the drawn pictures the game ships.
class RedWindowCardTest : public RedWindowTest {
protected:
    void SetUp() override {
        previousAssets = engine::Resources::AssetRoot();
        // Set before the base SetUp, because the widgets are built there with the pictures they
        // find under this root. TearDown undoes the two in the opposite order.
        engine::Resources::SetAssetRoot(testsupport::SourceDir() / "assets");
        RedWindowTest::SetUp();
    }
    void TearDown() override {
        RedWindowTest::TearDown();
        engine::Resources::SetAssetRoot(previousAssets);
    }
    static float CardAlpha() {
        auto* card = engine::GameObject::Find(StoryWidgets::kCorrectCardName);
        // An alpha is never -1, so a card that is absent stays distinct from one that is merely
        // transparent.
        return card ? card->GetComponent<ui::CanvasGroup>()->alpha() : -1;
    }
    std::filesystem::path previousAssets;
};

struct GateCase {
    const char* what;
    std::int32_t chapter;
    bool noDeadend;
    bool isChecked;
    bool opens;
};

class RedWindowGateTest : public RedWindowTest, public ::testing::WithParamInterface<GateCase> {};

}  // namespace

TEST_P(RedWindowGateTest, TapOpensThePopupOnlyWhereTheChapterTakesAnAnswer) {
    const GateCase& c = GetParam();
    // Overrides what SetUp chose; the gate is judged at the moment of the tap, so setting the
    // values now is early enough.
    DataManager::ChapterNumber = c.chapter;
    DataManager::NoDeadend = c.noDeadend;
    DataManager::IsChecked = c.isChecked;
    // Called directly rather than clicked, so the outcome depends on the gate alone.
    window->TapedAnswerWindow();
    runtime.RunFrames(20);
    // The tap is logged even where the popup stays shut.
    EXPECT_TRUE(log.Contains(RedWindow::kTapedLog));
    EXPECT_EQ(PopupUp(), c.opens);
    EXPECT_EQ(Playing("Open"), c.opens);
    // The window gives way exactly when the popup opens; a refused tap must leave it in place.
    EXPECT_EQ(window->MessageWindowButton->activeSelf(), !c.opens);
}

// Taken together, the cases show how the conditions combine. Chapters 24 and 35 refuse even with
// both flags off. NoDeadend closes chapter 0 but not chapter 5. IsChecked closes chapters 8 and 12
// but not 17, which may be answered again.
INSTANTIATE_TEST_SUITE_P(
    Chapters, RedWindowGateTest,
    ::testing::Values(GateCase{"fragment arc", 24, false, false, false},
                      GateCase{"fragment arc, last", 35, false, false, false},
                      GateCase{"prologue that cannot dead-end", 0, true, false, false},
                      GateCase{"prologue", 0, false, false, true},
                      GateCase{"main arc", 3, false, false, true},
                      GateCase{"main arc, answered", 8, false, true, false},
                      GateCase{"fox-god arc, answered", 12, false, true, false},
                      GateCase{"labyrinth arc, answered", 17, false, true, true},
                      GateCase{"no-dead-end flag outside the prologue", 5, true, false, true}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so other characters are
        // replaced: "main arc, answered" becomes main_arc__answered. The cast is needed because
        // isalnum is undefined for negative char values.
        std::string name = info.param.what;
        std::replace_if(
            name.begin(), name.end(),
            [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

TEST_F(RedWindowTest, YesJumpsToTheArmedLabelAfterTheConfirmationAndUsesUpTheChapterAnswer) {
    // Arms the label without moving the story; it takes effect when Yes is confirmed.
    window->Answer(AnswerCommand("3正解"));
    Open();
    Click(kYes);
    // The answer is spent at the press itself, well before the jump.
    EXPECT_TRUE(DataManager::IsChecked);
    runtime.RunFrames(90);
    EXPECT_EQ(Page(), "第一页。") << "not before one frame and 1.5 s";
    EXPECT_TRUE(PopupUp());
    // Click has already run the frame of the press, and 90 more leave the page as it was, so the
    // jump falls in the 91st. The other tests that wait for a jump run 91 frames for this reason.
    runtime.RunFrames(1);
    EXPECT_EQ(Page(), "正确路线。");
    EXPECT_FALSE(PopupUp());
    EXPECT_TRUE(window->MessageWindowButton->activeSelf());
    // The jump uses up the label, so a second confirmation would find nothing armed.
    EXPECT_TRUE(window->AnswerLabel.empty());
    EXPECT_TRUE(log.Contains(RedWindow::kCorrectLog));

    // The chapter's one answer is spent: the window opens nothing more.
    Click(kAnswerWindow);
    // The click above is made without Open, because Open asserts that the popup comes up and here
    // it must not.
    runtime.RunFrames(20);
    EXPECT_FALSE(PopupUp());
}

TEST_F(RedWindowTest, AConfirmationWithNothingArmedIsWrongAndTheStoryGoesOn) {
    DataManager::ChapterNumber = 17;  // a labyrinth chapter takes any number of answers
    window->Answer(AnswerCommand("3正解"));
    Open();
    Click(kYes);
    runtime.RunFrames(91);
    // The first answer has to succeed, since it is what leaves the window with nothing armed for
    // the second.
    ASSERT_EQ(Page(), "正确路线。");

    // Cleared so that the exact list below covers the second answer alone: the tap first, then the
    // wrong answer.
    log.Clear();
    Open();
    Click(kYes);
    runtime.RunFrames(91);
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{RedWindow::kTapedLog, RedWindow::kIncorrectLog}));
    // A wrong answer moves the story nowhere, so the page is still the one the first answer led
    // to.
    EXPECT_EQ(Page(), "正确路线。");
    EXPECT_TRUE(window->MessageWindowButton->activeSelf());
}

TEST_F(RedWindowTest, NoKeepsTheLabelArmedAndGivesTheWindowBackOnceThePopupHasClosed) {
    window->Answer(AnswerCommand("3正解"));
    Open();
    Click(kNo);
    // No does not spend the chapter's answer, which is what allows the second opening further
    // down.
    EXPECT_FALSE(DataManager::IsChecked);
    // The closing animation is a quarter of a second; the window returns when it is over.
    const int frames = FramesUntilWindowBack(60);
    // 0.25 s is 15 frames at 60 a second; the two extra allow for the frames in which the press
    // and the end of the animation are noticed.
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 17);
    EXPECT_FALSE(window->CanvasPopupFilter->activeSelf());
    EXPECT_EQ(window->AnswerLabel, "3正解");
    EXPECT_EQ(Page(), "第一页。");

    // A later yes still jumps.
    Open();
    Click(kYes);
    runtime.RunFrames(91);
    EXPECT_EQ(Page(), "正确路线。");
}

TEST_F(RedWindowTest, ArmingTakesTheLastLabelIgnoresAnEmptyOneAndClearForgets) {
    // Three commands in a row: the second replaces the first and the empty third is ignored,
    // leaving 3正解.
    window->Answer(AnswerCommand("3开始"));
    window->Answer(AnswerCommand("3正解"));
    window->Answer(AnswerCommand(""));
    EXPECT_EQ(window->AnswerLabel, "3正解");
    window->AnswerClear();
    EXPECT_TRUE(window->AnswerLabel.empty());
    // Called directly with no label: the wrong answer is logged at once, and the page is unchanged
    // two frames later.
    window->AnswerJump();
    EXPECT_TRUE(log.Contains(RedWindow::kIncorrectLog));
    runtime.RunFrames(2);
    EXPECT_EQ(Page(), "第一页。");
}

TEST_F(RedWindowTest, TheYesAnimationRoutinePlaysCheckYesThenJumps) {
    window->Answer(AnswerCommand("3正解"));
    Open();
    // This routine runs up to its first wait as soon as it is started, so the three checks below
    // hold without a frame in between.
    window->StartCoroutine(window->WaitAnimetionEnd());
    EXPECT_FALSE(window->Popup->activeSelf());
    EXPECT_FALSE(window->CanvasPopupFilter->activeSelf());
    EXPECT_TRUE(Playing(RedWindow::kCheckYesState));
    runtime.RunFrames(30);
    EXPECT_EQ(Page(), "第一页。") << "the one-second confirmation is still playing";
    // Makes 70 frames in all, which is past the one-second confirmation.
    runtime.RunFrames(40);
    EXPECT_EQ(Page(), "正确路线。");
    EXPECT_TRUE(window->AnswerLabel.empty());
}

TEST_F(RedWindowCardTest, ARightAnswerRaisesTheCorrectRouteCardForAMomentAndAWrongOneNone) {
    DataManager::ChapterNumber = 17;  // a labyrinth chapter takes any number of answers
    Open();
    Click(kYes);
    runtime.RunFrames(30);
    // -1 means that no card object exists at all, not just an invisible one.
    EXPECT_EQ(CardAlpha(), -1) << "nothing was armed";
    // Brings the wait to 100 frames, beyond the 91 a confirmation takes, so the popup is finished
    // before it is opened again.
    runtime.RunFrames(70);

    window->Answer(AnswerCommand("3正解"));
    Open();
    Click(kYes);
    // Three quarters of a second, halfway through the 1.5 s confirmation, when the card should be
    // fully in.
    runtime.RunFrames(45);
    EXPECT_GT(CardAlpha(), 0.9f) << "shown while the popup confirms";
    // By now 135 frames, or 2.25 s, have passed since the press: the jump is done and the card has
    // been removed.
    runtime.RunFrames(90);
    EXPECT_EQ(CardAlpha(), -1) << "gone by itself";
    EXPECT_EQ(Page(), "正确路线。");
}

// The choice menu is where the route is taken: the answer window is away while it is up, and
// what was armed before it does not outlive the choice, so the dead end cannot be answered away.
TEST_F(RedWindowTest, TheWindowIsAwayDuringAChoiceAndTheChoiceEndsTheArmedAnswer) {
    window->Answer(AnswerCommand("3正解"));
    EXPECT_TRUE(WindowOffered());
    ReadToTheChoice();
    // Gives the window one more frame to notice that the choices are up.
    runtime.RunFrames(1);
    EXPECT_FALSE(WindowOffered());
    EXPECT_EQ(window->AnswerLabel, "3正解") << "armed until a choice is made";

    // Choice0 is the first option in the chapter and leads to 3不正解, the dead end.
    Click("ScenarioCanvas/MainGame/Choices/Choice0");
    runtime.RunFrames(2);
    ASSERT_EQ(Page(), "死路。");
    EXPECT_TRUE(WindowOffered());
    EXPECT_TRUE(window->AnswerLabel.empty());
    // The window opens again, but with the armed label gone this Yes counts as a wrong answer and
    // the story stays in the dead end.
    Open();
    Click(kYes);
    runtime.RunFrames(91);
    EXPECT_TRUE(log.Contains(RedWindow::kIncorrectLog));
    EXPECT_EQ(Page(), "死路。");
}

// A popup still open when the story reaches its choices (auto mode reads on under it) closes
// without bringing the window back over them.
TEST_F(RedWindowTest, APopupClosingOverTheChoicesLeavesTheWindowAway) {
    Open();
    // The taps go straight to the player, so the open popup does not stop the story from reading
    // on beneath it.
    ReadToTheChoice();
    Click(kNo);
    // Twice the quarter second the closing takes, so a window that was going to return would be
    // back by now.
    runtime.RunFrames(30);
    EXPECT_FALSE(window->CanvasPopupFilter->activeSelf());
    EXPECT_FALSE(WindowOffered());
    // The second option leads to 3正解. Once it is taken the choices are gone, and the window held
    // back until now is offered again.
    Click("ScenarioCanvas/MainGame/Choices/Choice1");
    runtime.RunFrames(2);
    EXPECT_EQ(Page(), "正确路线。");
    EXPECT_TRUE(WindowOffered());
}
