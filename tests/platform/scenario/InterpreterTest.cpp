/*
 * Plays short scripts through the interpreter and compares what its host was told to do. Run
 * executes commands until one has to wait; the matching release, Advance or Choose answers that
 * wait, and the next Run goes on from there. The harness keeps program, parameters, host and
 * interpreter together, and its Play goes through a script using the given option numbers. The
 * tests also cover script errors, which are logged with file and line, the limits on endless loops
 * and growing texts, and resuming from a saved position.
 */
#include "platform/scenario/Interpreter.h"

#include <gtest/gtest.h>

#include "ScenarioTestSupport.h"
#include "platform/engine/Debug.h"

namespace scenario {
namespace {

using testing::BuildProgram;
using testing::Harness;
using Events = std::vector<std::string>;

// The key option appears only once 线索 is above 0, so the menu has to be visited twice to reach it.
// Targets are written both with and without the star, and the line after @end shows whether the
// story really stops there.
const char* kStory =
    "@param 线索 = 0\n"
    "@param 名字 = \"林\"\n"
    "@bg 书房\n"
    "@show 林 林_微笑 at=left\n"
    "【{名字}】你好。[l]请坐。\n"
    "*选择\n"
    "? 调查 -> 调查\n"
    "? 用钥匙 -> 开门 if 线索 > 0\n"
    "? 离开 -> *离开\n"
    "*调查\n"
    "@set 线索 = 线索 + 1\n"
    "发现了{线索}条线索。\n"
    "@jump 选择\n"
    "*开门\n"
    "@send DoorOpened 1 wait=true\n"
    "@wait 0.5\n"
    "@waitinput\n"
    "门开了。\n"
    "@end\n"
    "这一行不会出现。\n"
    "*离开\n"
    "@hide all\n"
    "再见。\n";

TEST(InterpreterTest, PlaysTextChoicesJumpsAndCommandsInOrder) {
    Harness run(BuildProgram({{"story.txt", kStory}}));
    ASSERT_TRUE(run.interpreter.StartFromBeginning());
    // Option 0 raises 线索 to 1 and jumps back to the menu; option 1, hidden the first time, then
    // leads to the door. Options keep their own numbers when one is hidden, which is why the first
    // menu shows 0 and 2.
    auto events = run.Play({0, 1});
    EXPECT_EQ(events, (Events{
                          "bg 书房",
                          "show 林 林_微笑",
                          "page 林: 你好。|请坐。",
                          "choices [0]调查 [2]离开",
                          "page 发现了1条线索。",
                          "choices [0]调查 [1]用钥匙 [2]离开",
                          "send DoorOpened 1 wait",
                          "wait 0.50",
                          "waitinput",
                          "page 门开了。",
                          "end",
                      }));
    EXPECT_EQ(run.host.ended, 1);
    EXPECT_EQ(run.interpreter.state(), RunState::Ended);
    // The @hide all branch was not taken, so the character is still on stage; at=left was turned
    // into x = 0.25.
    ASSERT_EQ(run.interpreter.stage().characters.size(), 1u);
    EXPECT_FLOAT_EQ(run.interpreter.stage().characters[0].x, 0.25f);
}

TEST(InterpreterTest, EachWaitHoldsUntilItsOwnAnswer) {
    Harness run(BuildProgram({{"s.txt", "@send A\n@waitinput\n@wait 1\n一\n"}}));
    run.interpreter.StartFromBeginning();
    run.interpreter.Run();
    ASSERT_EQ(run.interpreter.state(), RunState::Message);
    // None of these three answers fits a Message wait. They must be dropped and not remembered, or
    // the @waitinput and @wait that follow would be passed at once.
    run.interpreter.Advance();
    run.interpreter.ReleaseInput();
    run.interpreter.ReleaseWait();
    run.interpreter.Run();
    EXPECT_EQ(run.interpreter.state(), RunState::Message);
    run.interpreter.ReleaseMessage();
    run.interpreter.Run();
    EXPECT_EQ(run.interpreter.state(), RunState::Input);
    run.interpreter.ReleaseInput();
    run.interpreter.Run();
    EXPECT_EQ(run.interpreter.state(), RunState::Wait);
    run.interpreter.ReleaseWait();
    run.interpreter.Run();
    EXPECT_EQ(run.interpreter.state(), RunState::Page);
}

TEST(InterpreterTest, LabelWithAndWithoutStarIsTheSameLabel) {
    for (const char* asked : {"*x", "x", " *x "}) {
        Harness run(BuildProgram({{"a.txt", "开头\n*x\n到了x。\n"}, {"b.txt", "*y\n到了y。\n"}}));
        ASSERT_TRUE(run.interpreter.StartAtLabel(asked)) << asked;
        // The end event shows that the scenario stops at the end of a.txt and does not run on into
        // b.txt.
        EXPECT_EQ(run.Play(), (Events{"page 到了x。", "end"})) << asked;
    }
}

TEST(InterpreterTest, MissingLabelsAreLoggedAndEndTheScenario) {
    // One capture spans all three blocks, so the expected line number is what tells the choice's
    // message from the jump's.
    engine::LogCapture log;
    {
        Harness run(BuildProgram({{"a.txt", "*x\n一\n"}}));
        EXPECT_FALSE(run.interpreter.StartAtLabel("*nowhere"));
        EXPECT_EQ(run.host.ended, 1);
        EXPECT_TRUE(log.Contains("label *nowhere not found"));
    }
    {
        Harness run(BuildProgram({{"a.txt", "一\n@jump 不存在\n二\n"}}));
        run.interpreter.StartFromBeginning();
        // A jump to a label that does not exist is found only when it is reached, so the page
        // before it is still shown.
        EXPECT_EQ(run.Play(), (Events{"page 一", "end"}));
        EXPECT_TRUE(log.Contains("a.txt:2: label *不存在 not found; the scenario ends here"));
    }
    {
        Harness run(BuildProgram({{"a.txt", "? 去 -> 不存在\n? 留 -> a\n*a\n"}}));
        run.interpreter.StartFromBeginning();
        EXPECT_EQ(run.Play({0}), (Events{"choices [0]去 [1]留", "end"}));
        EXPECT_TRUE(log.Contains("a.txt:1: label *不存在 not found"));
    }
}

TEST(InterpreterTest, ScriptErrorsAtRunTimeAreLoggedAndTheStoryGoesOn) {
    engine::LogCapture log;
    // Each faulty line has its own way to carry on: a bad @set leaves the value alone, a condition
    // that cannot be evaluated does not jump, a menu with nothing to show is passed, and an
    // unknown name in text prints nothing.
    Harness run(BuildProgram({{"e.txt",
                           "@param n = 0\n"
                           "@set 未知 = 1\n"
                           "@set n = \"abc\"\n"
                           "@jump x if 没有 > 1\n"
                           "? 看不见 -> x if n > 5\n"
                           "值{n}{无}\n"
                           "*x\n"}}));
    run.interpreter.StartFromBeginning();
    EXPECT_EQ(run.Play(), (Events{"page 值0", "end"}));
    auto errors = log.Texts(engine::LogLevel::Error);
    // Comparing the whole list also proves that each faulty line is logged once and in script
    // order.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "e.txt:2: unknown parameter '未知'",
                          "e.txt:3: parameter n cannot hold the text abc",
                          "e.txt:4: unknown parameter '没有'; not jumping",
                          "e.txt:5: no choice can be shown; going on past the menu",
                          "e.txt:6: unknown parameter '无' in text",
                      }));
}

TEST(InterpreterTest, ATextThatDoublesInALoopEndsWithAnErrorNotUnboundedMemory) {
    engine::LogCapture log;
    // The text starts at 3 bytes in UTF-8 and reaches 49152 after 14 doublings; the next would
    // give 98304 and is refused. The counter still climbs to 40, so the loop ends and the page
    // appears.
    Harness run(BuildProgram({{"grow.txt",
                               "@param t = \"雾\"\n@param n = 0\n*top\n@set t = t + t\n"
                               "@set n = n + 1\n@jump top if n < 40\n长度够了。\n"}}));
    run.interpreter.StartFromBeginning();
    EXPECT_EQ(run.Play(), (Events{"page 长度够了。", "end"}));
    EXPECT_LE(run.params.Find("t")->ToString().size(), Expression::kMaxTextBytes);
    auto errors = log.Texts(engine::LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    // Later rounds hit the same limit again, so only the first message is compared.
    EXPECT_EQ(errors.front(), "grow.txt:4: text longer than 65536 bytes");
}

TEST(InterpreterTest, ChooseRefusesOptionsThatAreNotShown) {
    Harness run(BuildProgram({{"c.txt", "@param k = false\n? 甲 -> a\n? 乙 -> a if k\n*a\n"}}));
    run.interpreter.StartFromBeginning();
    run.interpreter.Run();
    ASSERT_EQ(run.interpreter.state(), RunState::Choice);
    // Option 1 is hidden because k is false, and 7 does not exist. Both refusals leave the menu
    // open, so a valid choice can follow.
    EXPECT_FALSE(run.interpreter.Choose(1));
    EXPECT_FALSE(run.interpreter.Choose(7));
    EXPECT_EQ(run.interpreter.state(), RunState::Choice);
    EXPECT_TRUE(run.interpreter.Choose(0));
}

TEST(InterpreterTest, ALoopThatNeverWaitsYieldsInsteadOfFreezing) {
    Harness run(BuildProgram({{"loop.txt", "@param n = 0\n*top\n@set n = n + 1\n@jump top\n"}}));
    run.interpreter.StartFromBeginning();
    run.interpreter.Run();
    // Run returns after a bounded number of steps with the state still Running, which tells the
    // caller that nothing is being waited for and that it should call Run again.
    EXPECT_EQ(run.interpreter.state(), RunState::Running);
    double after = run.params.Find("n")->AsNumber();
    EXPECT_GT(after, 0);
    EXPECT_LE(after, static_cast<double>(Interpreter::kStepsPerRun));
    run.interpreter.Run();
    // The second call goes on with the parameters as they were, so n keeps growing.
    EXPECT_GT(run.params.Find("n")->AsNumber(), after);
}

TEST(InterpreterTest, HostMayRestartAtALabelFromInsideACallback) {
    struct JumpingHost : testing::RecordingHost {
        Interpreter* interpreter = nullptr;
        void BeginMessage(const std::string& n, const std::string& a, bool w) override {
            RecordingHost::BeginMessage(n, a, w);
            // This happens while Run is still handling the @send. The restart has to cancel the
            // wait that command would have begun, or the single outer Run below would stop before
            // the page at b.
            interpreter->StartAtLabel("b");
            interpreter->Run();  // folded into the running Run
        }
    };
    Program program = BuildProgram({{"r.txt", "@send Go\n不应出现\n*b\n到了b\n"}});
    ParameterStore params = program.MakeParameters();
    JumpingHost host;
    Interpreter interpreter(program, params, host);
    // Host and interpreter need each other, so the pointer is filled in once both exist and before
    // the story can call back.
    host.interpreter = &interpreter;
    interpreter.StartFromBeginning();
    interpreter.Run();
    EXPECT_EQ(host.events, (Events{"send Go ", "page 到了b"}));
}

TEST(InterpreterTest, PositionNamesTheLabelAndResumeReturnsToIt) {
    const char* text = "序\n*a\n一\n二\n三\n";
    Program program = BuildProgram({{"p.txt", text}});
    Harness run(BuildProgram({{"p.txt", text}}));
    run.interpreter.StartAtLabel("a");
    run.interpreter.Run();
    run.interpreter.Advance();
    run.interpreter.Run();
    SavePoint at = run.interpreter.Position();
    EXPECT_EQ(at.file, "p.txt");
    EXPECT_EQ(at.label, "a");
    // The index counts from the label, not from the top of the file: 一 is 0 and 二 is 1. The page
    // id joins the same three parts.
    EXPECT_EQ(at.index, 1u);
    EXPECT_EQ(run.host.pages.back().id, "p.txt#a:1");
    EXPECT_EQ(SavePoint::FromJson(at.ToJson()), at);

    struct Case {
        const char* script;
        bool resumes;
        const char* firstPage;
    };
    // The index is kept only while the label's own content is unchanged. In the third script index
    // 1 would now be the inserted line, so the reader goes back to 一 instead of landing on the
    // wrong page.
    const Case cases[] = {
        {text, true, "page 二"},                           // unchanged
        {"新的序\n# 注释\n*a\n一\n二\n三\n", true, "page 二"},  // other label edited
        {"序\n*a\n一\n插入\n二\n三\n", true, "page 一"},     // this label edited: its start
        {"序\n*b\n一\n", false, nullptr},                  // label gone
    };
    for (const auto& c : cases) {
        Harness again(BuildProgram({{"p.txt", c.script}}));
        std::string why;
        Stage stage;
        stage.background = "夜";
        EXPECT_EQ(again.interpreter.Resume(at, stage, why), c.resumes) << c.script << why;
        if (!c.resumes) {
            EXPECT_EQ(why, "label *a is gone");
            // A refused resume leaves the interpreter as it was before any start.
            EXPECT_EQ(again.interpreter.state(), RunState::Idle);
            continue;
        }
        // The stage handed to Resume is taken over as it is, since the commands that built it are
        // not played again.
        EXPECT_EQ(again.interpreter.stage().background, "夜");
        again.interpreter.Run();
        EXPECT_EQ(again.host.events.at(0), c.firstPage) << c.script;
    }
}

TEST(InterpreterTest, ResumeRefusesAPositionPastItsLabel) {
    Harness run(BuildProgram({{"p.txt", "*a\n一\n"}}));
    // The hash is taken from the real label so that only the index is wrong. With a different hash
    // the position would count as edited and resume at the label's start.
    SavePoint bad{"p.txt", "a", 5, run.program.scripts()[0].labels[0].hash};
    std::string why;
    EXPECT_FALSE(run.interpreter.Resume(bad, {}, why));
    EXPECT_NE(why.find("past the end"), std::string::npos);
}

}  // namespace
}  // namespace scenario
