/*
 * Drives the scenario player frame by frame inside a real engine runtime, with a recording
 * receiver and a component that can raise the input trigger. A test starts the story, steps the
 * runtime or reads pages through a helper, then looks at the run state, the visible text and the
 * recorded calls. Time passes only when the runtime steps, so frame counts in the expectations are
 * exact. Saves go to a per-test directory that outlives a rebuilt runtime, which is how a restart
 * of the game is imitated.
 */
#include "platform/scenario/ScenarioEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "ScenarioTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/scenario/MainGameView.h"
#include "platform/scenario/SendMessageReceiver.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

// Logs the calls it gets in order. `hold` is copied into the command's wait flag at each OnWait,
// so a test can hold the script for some frames and then let it go; `throwOnDo` throws only after
// the call is logged.
class FakeReceiver : public engine::Component, public SendMessageReceiver {
public:
    std::vector<std::string> calls;
    bool hold = false;
    bool throwOnDo = false;
    void OnDoCommand(SendMessageCommand& c) override {
        calls.push_back("do " + c.name + " " + c.argument + " " + c.file + ":" + std::to_string(c.line));
        if (throwOnDo) throw std::runtime_error("receiver broke");
    }
    void OnWait(SendMessageCommand& c) override {
        calls.push_back("wait");
        c.isWait = hold;
    }
};

// Raises the custom input trigger from its Update, as the game does while nothing loads.
class TriggerRaiser : public engine::Component {
public:
    bool raise = false;
    engine::Ref<ScenarioEngine> engine;
    // Raising the trigger from Update puts it inside a frame, before the clearing at the frame's
    // end. It is raised again on each frame while `raise` is set.
    void Update() override {
        if (raise) engine->UiManager().IsInputTrigCustom(true);
    }
};

const char* kChapter =
    "@param 线索 = 0\n"
    "*开始\n"
    "@bg 书房\n"
    "第一页。\n"
    "@set 线索 = 3\n"
    "@send Hold 5\n"
    "第二页，线索{线索}。\n"
    "@waitinput\n"
    "第三页。\n"
    "@end\n";

class ScenarioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("engine-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        Build();
    }
    void TearDown() override {
        // The runtime goes first, so that whatever it writes while being torn down is deleted with
        // the directory.
        runtime_.reset();
        fs::remove_all(dir_);
    }

    // A fresh runtime with the player and a receiver, as the story scene has them.
    void Build(const char* script = kChapter) {
        // Destroys the old runtime before the next is constructed; assigning alone would have both
        // alive for a moment, and GameObject::Create takes no runtime to tell them apart. The raw
        // pointers below are replaced with each build. dir_ is left alone, so saves carry over.
        runtime_.reset();
        runtime_ = std::make_unique<engine::Runtime>();
        auto* go = engine::GameObject::Create("Engine");
        auto* target = engine::GameObject::Create("Receiver");
        receiver_ = target->AddComponent<FakeReceiver>();
        raiser_ = target->AddComponent<TriggerRaiser>();
        player_ = go->AddComponent<ScenarioEngine>();
        player_->DataDirectory = dir_;
        player_->MessageTarget = target;
        raiser_->engine = player_;
        player_->SetProgram(testing::BuildProgram({{"chapter.txt", script}}));
        ended_ = 0;
        player_->AddEndScenarioListener([this](ScenarioEngine& e) {
            EXPECT_EQ(&e, player_);
            ++ended_;
        });
    }

    std::string Visible() const { return std::string(player_->playback().visibleText()); }
    // Runs frames until every character of the page shows, then taps it away.
    void ReadPage() {
        // The frame limit turns a page that never completes into a failed expectation later
        // instead of an endless loop.
        for (int i = 0; i < 600 && !player_->playback().atPageEnd(); ++i) runtime_->Step();
        player_->Tap();
        // The player acts on the tap in this frame, so on return it is already at whatever follows
        // the page.
        runtime_->Step();
    }

    fs::path dir_;
    std::unique_ptr<engine::Runtime> runtime_;
    ScenarioEngine* player_ = nullptr;
    FakeReceiver* receiver_ = nullptr;
    TriggerRaiser* raiser_ = nullptr;
    int ended_ = 0;
};

TEST_F(ScenarioEngineTest, SendMessageHoldsTheScriptWhileItsWaitFlagIsUp) {
    receiver_->hold = true;
    ASSERT_TRUE(player_->StartLabel("开始"));
    ReadPage();
    // The command ran: OnDoCommand once, OnWait at once and then once a frame.
    ASSERT_EQ(player_->state(), RunState::Message);
    EXPECT_EQ(receiver_->calls, (std::vector<std::string>{"do Hold 5 chapter.txt:6", "wait"}));
    runtime_->RunFrames(3);
    // Two calls from the first frame plus one OnWait for each of the three frames.
    EXPECT_EQ(receiver_->calls.size(), 5u);
    EXPECT_EQ(player_->state(), RunState::Message);
    EXPECT_EQ(player_->pendingCommand()->name, "Hold");

    // The next OnWait lowers the wait flag, and the script moves on to the page within that same
    // frame.
    receiver_->hold = false;
    runtime_->Step();
    EXPECT_EQ(player_->state(), RunState::Page);
    runtime_->RunFrames(120);
    EXPECT_EQ(Visible(), "第二页，线索3。");
    EXPECT_EQ(ended_, 0);
}

TEST_F(ScenarioEngineTest, CustomInputTriggerReleasesTheWaitAndIsClearedEveryFrame) {
    ASSERT_TRUE(player_->StartGame());
    // The first call passes the page and the Hold command, which doesn't wait because `hold` is
    // false; the second passes the second page and reaches @waitinput.
    ReadPage();
    ReadPage();
    ASSERT_EQ(player_->state(), RunState::Input);
    runtime_->RunFrames(5);
    EXPECT_EQ(player_->state(), RunState::Input);

    // Raised outside the frame, the trigger is gone by the end of the next frame.
    player_->UiManager().IsInputTrigCustom(true);
    // Lowered again before any frame has run, so the step below must find nothing to release the
    // wait.
    player_->UiManager().IsInputTrigCustom(false);
    runtime_->Step();
    EXPECT_EQ(player_->state(), RunState::Input);

    raiser_->raise = true;
    // One frame is enough for the trigger to be raised, seen by the waiting script and cleared.
    runtime_->Step();
    EXPECT_FALSE(player_->UiManager().IsInputTrigCustom());  // cleared at the end of the frame
    EXPECT_EQ(player_->state(), RunState::Page);
    ReadPage();
    EXPECT_EQ(ended_, 1);
    EXPECT_EQ(player_->state(), RunState::Ended);
}

TEST_F(ScenarioEngineTest, NothingStartsWhileLoading) {
    engine::LogCapture log;
    player_->BeginLoading();
    // Loading lasts from BeginLoading until SetProgram, and StartGame refuses in between.
    EXPECT_TRUE(player_->IsLoading());
    EXPECT_FALSE(player_->StartGame());
    EXPECT_TRUE(log.Contains("has not finished loading"));
    player_->SetProgram(testing::BuildProgram({{"a.txt", "一\n"}}));
    EXPECT_FALSE(player_->IsLoading());
    EXPECT_TRUE(player_->StartGame());
}

TEST_F(ScenarioEngineTest, MissingOrBrokenReceiversNeverHoldTheScript) {
    engine::LogCapture log;
    receiver_->throwOnDo = true;
    // Also asks for a hold, to show that a receiver that threw is not waited for.
    receiver_->hold = true;
    player_->StartLabel("*开始");
    ReadPage();
    EXPECT_EQ(player_->state(), RunState::Page);
    EXPECT_TRUE(log.Contains("FakeReceiver.OnDoCommand threw: receiver broke"));
    EXPECT_TRUE(log.Contains("send-message command Hold failed in its receiver; going on"));

    player_->MessageTarget.Reset();
    player_->StartLabel("开始");
    ReadPage();
    EXPECT_EQ(player_->state(), RunState::Page);
    EXPECT_TRUE(log.Contains("chapter.txt:6: no receiver for send-message command Hold; going on"));
}

TEST_F(ScenarioEngineTest, StartingAtALabelMidStoryKeepsParametersAndStage) {
    Build("@param 线索 = 0\n@bg 书房\n@set 线索 = 2\n一\n*正解\n线索{线索}。\n");
    player_->StartGame();
    runtime_->Step();
    ASSERT_EQ(player_->state(), RunState::Page);
    // A start while the story is playing is a jump: the parameter, the background and the backlog
    // stay. The two backlog entries are the page left behind and the one jumped to.
    ASSERT_TRUE(player_->StartLabel("*正解"));  // the game's jump to the correct route
    runtime_->RunFrames(60);
    EXPECT_EQ(Visible(), "线索2。");
    EXPECT_EQ(player_->stage().background, "书房");
    EXPECT_EQ(player_->backlog().entries().size(), 2u);

    // After Stop the same label begins a new run: 线索 returns to its declared 0, and the @bg above
    // the label isn't replayed.
    player_->Stop();
    ASSERT_TRUE(player_->StartLabel("正解"));  // nothing playing: a fresh start
    runtime_->RunFrames(60);
    EXPECT_EQ(Visible(), "线索0。");
    EXPECT_EQ(player_->stage().background, "");
}

TEST_F(ScenarioEngineTest, AMissingLabelEndsTheScenarioWithTheNotification) {
    engine::LogCapture log;
    EXPECT_FALSE(player_->StartLabel("*不存在"));
    // The start fails, yet the end listener still runs once, so a game waiting for the end of the
    // scenario hears of it.
    EXPECT_EQ(ended_, 1);
    EXPECT_TRUE(log.Contains("label *不存在 not found"));
}

TEST_F(ScenarioEngineTest, AutomaticSaveResumesARunKilledMidChapter) {
    player_->StartLabel("开始");
    ReadPage();
    runtime_->RunFrames(3);
    // Three bytes are one Chinese character in UTF-8.
    ASSERT_EQ(Visible().substr(0, 3), "第");  // the second page is being typed
    Build();  // the process dies: no end, no goodbye

    auto* view = engine::GameObject::Create("MainGame")->AddComponent<MainGameView>();
    view->Engine = player_;
    ASSERT_TRUE(player_->ReadAutoSaveData());
    ASSERT_TRUE(view->ContinueGame());
    runtime_->RunFrames(120);
    EXPECT_EQ(Visible(), "第二页，线索3。");  // the parameter came back with the position
    EXPECT_EQ(player_->stage().background, "书房");
    // One entry comes from the save, the other is the page being shown again.
    ASSERT_EQ(player_->backlog().entries().size(), 2u);
    EXPECT_EQ(player_->backlog().entries()[0].text, "第一页。");
    EXPECT_EQ(receiver_->calls.size(), 0u);  // the command before the page is not sent again

    // After the end nothing is left to continue.
    raiser_->raise = true;
    ReadPage();
    ReadPage();
    ASSERT_EQ(ended_, 1);
    EXPECT_FALSE(player_->ReadAutoSaveData());
}

TEST_F(ScenarioEngineTest, ADamagedOrStaleSaveStartsFromTheBeginningWithALogLine) {
    struct Case {
        const char* saved;
        const char* log;
    };
    const Case cases[] = {
        {"{not json", "is damaged"},
        {R"({"format":1,"position":{"file":"chapter.txt","label":"别的","index":0,"hash":"0000000000000000"}})",
         "label *别的 is gone"},
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        player_->FlushSaves();  // the page of the case before is saved first, then damaged here
        // Before the first case nothing has been played, so the folder may not exist yet.
        fs::create_directories(dir_ / "scenario");
        std::ofstream(AutoSave::DefaultPath(dir_)) << c.saved;
        player_->ReadAutoSaveData();
        // True here means the story is running, not that the save was used; the first page below
        // shows that it began again.
        EXPECT_TRUE(player_->ContinueFromAutoSave()) << c.saved;
        EXPECT_TRUE(log.Contains(c.log)) << c.saved;
        runtime_->RunFrames(60);
        EXPECT_EQ(Visible(), "第一页。");
    }
}

TEST_F(ScenarioEngineTest, SkipReadPagesRunsToTheFirstUnreadPage) {
    Build("一\n二\n? 甲 -> 乙\n*乙\n三\n四\n");
    player_->StartGame();
    ReadPage();
    ReadPage();
    ASSERT_EQ(player_->state(), RunState::Choice);
    player_->Choose(0);
    // Leaves 三 behind and 四 on screen but not tapped away, so 四 is the one page the second run
    // must stop at.
    ReadPage();

    player_->StartGame();
    player_->UiManager().skip(SkipMode::ReadOnly);
    runtime_->RunFrames(3);
    // Skipping never makes a choice for the reader.
    ASSERT_EQ(player_->state(), RunState::Choice);
    EXPECT_EQ(player_->UiManager().skip(), SkipMode::Off);
    // Skipping was switched off when it met the choice, so it has to be turned on again to go past
    // 三.
    player_->UiManager().skip(SkipMode::ReadOnly);
    player_->Choose(0);
    runtime_->RunFrames(3);
    EXPECT_EQ(player_->UiManager().skip(), SkipMode::Off);  // "四" was never read
    EXPECT_EQ(player_->playback().fullText(), "四");
}

}  // namespace
}  // namespace scenario
