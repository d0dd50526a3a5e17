/*
 * Opens the five unlock questions on a test canvas, answers them and compares the saved progress,
 * row by row, with a copy taken beforehand. SetUp stores an unedited record, loads the scene and
 * fills that copy; Answer then opens the questions, checks their order and presses a button on
 * each. The parameterized test describes the expected rows with two predicates. A separate test
 * checks that the test button sets up its scenario and reaches the game scene.
 */
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "game/screens/TestButton.h"
#include "game/screens/Unlock.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {

constexpr const char* kPanelScene = "test-unlock";

class UnlockTest : public screenstest::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        engine::SceneManager::RegisterScene(kPanelScene, [](engine::Scene&) {
            game::AddGameManager();
            game::AddFader(0);
            // The questions are expected to appear under an object of this name, which Answer
            // checks.
            auto* canvas = engine::GameObject::Create(Unlock::kTestCanvasName);
            ui::RectTransform::GetOrAdd(canvas);
            canvas->AddComponent<ui::Canvas>();
            canvas->AddComponent<Unlock>();
            canvas->AddComponent<TestButton>();
        });
        // Nothing is edited, but the call is still needed: it seeds and stores the record that the
        // panel scene reads.
        Prepare([](Storage&) {});
        engine::SceneManager::LoadScene(kPanelScene);
        runtime->RunFrames(2);
        // A copy, so that the answers given later do not change it.
        before = GameManager::Storage();
    }
    // Opens the five questions and answers them in order: "是" where `accept` says so.
    void Answer(const std::vector<bool>& accept) {
        // One press opens all five questions together. The values in `accept` follow the order of
        // `messages`: index 0 is the labyrinth arc and index 4 the main arc. It must hold five
        // values, as its size is not checked.
        engine::FindObjectOfType<Unlock>()->OnUnlockButton();
        runtime->RunFrames(3);
        const char* messages[] = {Unlock::kLabyrinthArc, Unlock::kFoxArc, Unlock::kPieceArc,
                                  Unlock::kMainDeadEnds, Unlock::kMainArc};
        std::vector<Dialog*> dialogs;
        for (const char* message : messages) dialogs.push_back(DialogShowing(message));
        auto shown = engine::FindObjectsOfType<Dialog>();
        ASSERT_EQ(shown.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            ASSERT_EQ(shown[i], dialogs[i]) << "in the order of the questions";
            EXPECT_EQ(dialogs[i]->gameObject()->transform()->parent()->gameObject()->name(),
                      Unlock::kTestCanvasName);
        }
        for (std::size_t i = 0; i < 5; ++i)
            Press(accept[i] ? *dialogs[i]->_btnYes : *dialogs[i]->_btnNo);
    }

    Storage before;
};

struct AnswerCase {
    const char* name;
    std::vector<bool> accept;
    std::function<bool(const Progress&)> completed;  // rows completed and unlocked afterwards
    std::function<bool(const Progress&)> deadEnd;    // rows with the dead end reached
};

class UnlockAnswerTest : public UnlockTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(UnlockAnswerTest, EachAcceptedQuestionChangesItsRowsAndSaves) {
    const AnswerCase& c = GetParam();
    Answer(c.accept);
    Storage saved = Saved();
    ASSERT_EQ(saved.ProgressDataList.size(), before.ProgressDataList.size());
    for (std::size_t i = 0; i < saved.ProgressDataList.size(); ++i) {
        const Progress& was = before.ProgressDataList[i];
        const Progress& now = saved.ProgressDataList[i];
        const bool completed = c.completed(now);
        // A row completed or unlocked from the start keeps that state whatever is answered, hence
        // the old value in both checks.
        EXPECT_EQ(now.IsCompleted, completed || was.IsCompleted) << now.ChapterNumber;
        EXPECT_EQ(now.IsUnlock, completed || was.IsUnlock) << now.ChapterNumber;
        // The old value plays no part here, so the seeded record must not contain a reached dead
        // end.
        EXPECT_EQ(now.IsDeadEnd, c.deadEnd(now)) << now.ChapterNumber;
    }
}

bool None(const Progress&) { return false; }
// There is no lower bound: a row numbered below 1 would count as part of the main arc too.
bool MainArc(const Progress& p) { return p.ChapterNumber <= 8; }

// Accepting only index 3 marks dead ends, and only in main arc rows that have a dead end message;
// it completes nothing. Accepting all four arcs completes each row except chapter 9, and the
// labyrinth alone covers chapters 16 to 23.
INSTANTIATE_TEST_SUITE_P(
    Subsets, UnlockAnswerTest,
    ::testing::Values(
        AnswerCase{"NoneAccepted", {false, false, false, false, false}, None, None},
        AnswerCase{"MainArcOnly", {false, false, false, false, true}, MainArc, None},
        AnswerCase{"MainDeadEndsOnly",
                   {false, false, false, true, false},
                   None,
                   [](const Progress& p) { return MainArc(p) && !p.DeadEndMessage.empty(); }},
        AnswerCase{"EveryArc",
                   {true, true, true, false, true},
                   [](const Progress& p) { return p.ChapterNumber != 9; },
                   None},
        AnswerCase{"LabyrinthOnly",
                   {true, false, false, false, false},
                   [](const Progress& p) { return p.ChapterNumber >= 16 && p.ChapterNumber <= 23; },
                   None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnlockTest, TheTestButtonStartsTheTestScenario) {
    engine::FindObjectOfType<TestButton>()->OnTestButton();
    EXPECT_EQ(DataManager::CallLabel, TestButton::kTestLabel);
    EXPECT_EQ(DataManager::CallMode, ScenarioCallMode::StartLabel);
    // The label and the mode are set at once, while the scene change takes some frames.
    runtime->RunFrames(60);
    EXPECT_TRUE(Loaded(GameSettings::GameSceneName));
}

}  // namespace
