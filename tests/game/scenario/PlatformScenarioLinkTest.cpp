/*
 * The link is tested against a real scenario engine, so what is set through one side is read back
 * from the other. SetUp puts both on one object, wires the link by hand and loads a tiny program
 * that declares one numeric parameter and ends as soon as it starts. Since the program is already
 * set, the engine is past loading in every test.
 */
#include <gtest/gtest.h>

#include "game/scenario/PlatformScenarioLink.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/scenario/Parser.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/ScenarioUi.h"
#include "platform/scenario/TitleView.h"

namespace {

class PlatformScenarioLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* go = engine::GameObject::Create("ScenarioEngine");
        player = go->AddComponent<scenario::ScenarioEngine>();
        views = scenario::ScenarioUi::Build(*player);
        link = go->AddComponent<PlatformScenarioLink>();
        link->engine = player;
        link->_title = views.title;
        scenario::Program program;
        scenario::Diagnostics errors;
        // The parameter's initial value 0 makes it a number, and the label's block holds nothing
        // but the end command.
        program.Add(scenario::Parser::Parse("t.txt", "@param 线索 = 0\n*开始\n@end\n").script,
                    errors);
        player->SetProgram(std::move(program));
    }

    engine::Runtime runtime;
    scenario::ScenarioEngine* player = nullptr;
    scenario::ScenarioUi views;
    PlatformScenarioLink* link = nullptr;
};

}  // namespace

TEST_F(PlatformScenarioLinkTest, ParametersAreSetOnlyWhenDeclaredAndOfTheirKind) {
    EXPECT_TRUE(link->HasParameter("线索"));
    EXPECT_FALSE(link->HasParameter("名字"));
    // The text is converted to the parameter's kind: "12" is read back from the engine as the
    // number 12.
    EXPECT_TRUE(link->SetParameter("线索", "12"));
    EXPECT_EQ(player->Param().Find("线索")->AsNumber(), 12);
    // 很多 cannot be read as a number, so the set is refused and the earlier 12 stays.
    EXPECT_FALSE(link->SetParameter("线索", "很多"));
    EXPECT_EQ(player->Param().Find("线索")->AsNumber(), 12);
    // An undeclared name is refused too, whatever the text.
    EXPECT_FALSE(link->SetParameter("名字", "林"));
    EXPECT_FALSE(link->HasParameter("名字")) << "never created by a set";
}

TEST_F(PlatformScenarioLinkTest, EndNotificationReachesListenersUntilRemoved) {
    int ends = 0;
    int id = link->AddEndScenarioListener([&ends] { ++ends; });
    player->StartLabel("开始");
    // The scenario runs to its end inside StartLabel, so the listener has been called without a
    // single frame.
    EXPECT_EQ(ends, 1);
    link->RemoveEndScenarioListener(id);
    // The scenario ends a second time, but the count stays at 1 because the listener was removed
    // by its id.
    player->StartLabel("开始");
    EXPECT_EQ(ends, 1);
}

TEST_F(PlatformScenarioLinkTest, TriggerAndViewsAreTheEnginesOwn) {
    link->IsInputTrigCustom(true);
    // Has to be read before the next frame, because the trigger lasts no longer than the frame it
    // is set in.
    EXPECT_TRUE(player->UiManager().IsInputTrigCustom());
    runtime.Step();
    EXPECT_FALSE(link->IsInputTrigCustom()) << "the engine clears it at the end of the frame";

    // Closed first and then opened, so both calls have to change the view for the checks to pass.
    link->CloseTitle();
    EXPECT_FALSE(views.title->IsOpen());
    link->OpenTitle();
    EXPECT_TRUE(views.title->IsOpen());
    EXPECT_FALSE(link->IsLoadingViewActive()) << "a scene without a loading view never shows one";
    EXPECT_FALSE(link->IsLoading());
}
