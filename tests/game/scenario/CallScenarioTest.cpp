/*
 * The cases check how the story gets started from two static values, DataManager::CallMode and
 * DataManager::CallLabel, which a test sets before it runs frames. SetUp builds the engine, its
 * views and the start component but gives no program, so the engine counts as loading until a test
 * calls SetProgram. From then on the first page shown tells where the story began, and the title
 * view closes in favour of the main game view. TearDown puts both statics back, since they outlive
 * the fixture.
 */
#include <gtest/gtest.h>

#include "game/scenes/CallScenario.h"
#include "game/state/DataManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/scenario/MainGameView.h"
#include "platform/scenario/Parser.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/ScenarioUi.h"
#include "platform/scenario/TitleView.h"

namespace {

// The label splits the text into two distinguishable starts: from the beginning the first page is
// 序幕。, from the label 3开始 it is 第三章。
scenario::Program Chapters() {
    scenario::Program program;
    scenario::Diagnostics errors;
    program.Add(scenario::Parser::Parse("story.txt",
                                        "序幕。\n"
                                        "*3开始\n"
                                        "第三章。\n")
                    .script,
                errors);
    return program;
}

// The story scene's engine and views with the start component, the engine still loading.
class CallScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* go = engine::GameObject::Create("ScenarioEngine");
        player = go->AddComponent<scenario::ScenarioEngine>();
        // The views have to be built before the starter is wired, because its Title and MainGame
        // come from them.
        views = scenario::ScenarioUi::Build(*player);
        auto* starter = engine::GameObject::Create("CallScenario")->AddComponent<CallScenario>();
        starter->Engine = player;
        starter->Title = views.title;
        starter->MainGame = views.mainGame;
    }
    void TearDown() override {
        DataManager::CallMode = CallScenario::Mode::StartGame;
        DataManager::CallLabel.clear();
    }
    std::string PageText() const { return player->playback().fullText(); }

    // Declared first, so the runtime exists before SetUp creates objects and is destroyed after
    // the other members.
    engine::Runtime runtime;
    scenario::ScenarioEngine* player = nullptr;
    scenario::ScenarioUi views;
};

}  // namespace

struct StartCase {
    CallScenario::Mode mode;
    const char* label;
    const char* firstPage;
};

class CallScenarioModeTest : public CallScenarioTest,
                             public ::testing::WithParamInterface<StartCase> {};

TEST_P(CallScenarioModeTest, StoryStartsAsAskedOnlyOnceTheEngineHasLoaded) {
    const StartCase& c = GetParam();
    DataManager::CallMode = c.mode;
    DataManager::CallLabel = c.label;
    // Five frames without a program show that the request is held back, not dropped: the same
    // request takes effect after SetProgram below.
    runtime.RunFrames(5);
    EXPECT_FALSE(player->IsPlaying()) << "nothing starts while the engine loads";
    EXPECT_TRUE(views.title->IsOpen());

    player->SetProgram(Chapters());
    runtime.RunFrames(2);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_FALSE(views.title->IsOpen());
    EXPECT_TRUE(views.mainGame->IsOpen());
    EXPECT_EQ(PageText(), c.firstPage);
}

// The StartGame case sets a label on purpose: its page is still 序幕。, so that mode pays no heed to
// the label.
INSTANTIATE_TEST_SUITE_P(
    Modes, CallScenarioModeTest,
    ::testing::Values(StartCase{CallScenario::Mode::StartLabel, "3开始", "第三章。"},
                      StartCase{CallScenario::Mode::StartGame, "3开始", "序幕。"},
                      // No automatic save to read: from the beginning.
                      StartCase{CallScenario::Mode::LoadGame, "", "序幕。"}));

TEST_F(CallScenarioTest, UnknownModeStartsNothing) {
    DataManager::CallMode = static_cast<CallScenario::Mode>(7);
    // With the program in place before the first frame, loading cannot be what keeps the story
    // from starting; the mode value is the one thing left.
    player->SetProgram(Chapters());
    runtime.RunFrames(3);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(views.title->IsOpen());
}
