/*
 * Drives pause and focus reports through a real engine runtime and checks what LMAppState makes of
 * them. Each report is followed by one frame, after which the tests look at two outputs: the
 * kernel broadcasts on the event bus, tallied by a counter, and the named actions bound to the
 * state object, which write to a journal. Later tests cover rebinding, unbinding during a run, and
 * the life of the singleton across scene loads and destruction.
 */
#include "framework/LMAppState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/GameEventMgr.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"

using namespace com::quennel::lumora;
using Layer = TEventLayer::LayerEnum;

namespace {

// Counts the kernel broadcasts as any other part of the game would hear them.
struct BroadcastCounter {
    int background = 0;
    int focus = 0;
    void Background(int, OnEvent::Params) { ++background; }
    void Focus(int, OnEvent::Params) { ++focus; }
};

class LMAppStateTest : public ::testing::Test {
protected:
    // The bus is emptied before anything subscribes, because a later clear would also drop the
    // counter's subscriptions. Both starting actions share the name "test", one in the background
    // list and one in the focus list, so a test can replace or remove them by that name.
    void SetUp() override {
        GameEventMgr::Instance().CleanUpAll();
        GameEventMgr::Instance().Subscribe(TGlobalEvents::APP_ISBACKGROUND, OnEvent(&counter, &BroadcastCounter::Background), Layer::KERNEL_EVT);
        GameEventMgr::Instance().Subscribe(TGlobalEvents::APP_ISFOCUS, OnEvent(&counter, &BroadcastCounter::Focus), Layer::KERNEL_EVT);
        state = &LMAppState::Instance();
        state->BindEvent_OnGameInBackgroud([this] { journal.push_back("background"); }, "test");
        state->BindEvent_OnGameIsFocused([this] { journal.push_back("focused"); }, "test");
    }
    // The bus holds delegates pointing at the counter, a member of this fixture, so they have to
    // go before the fixture does.
    void TearDown() override { GameEventMgr::Instance().CleanUpAll(); }

    // The frame after the report lets its effects finish before the test looks at them.
    void Pause(bool paused) {
        engine::Application::ReportPause(paused);
        runtime.Step();
    }
    void Focus(bool focused) {
        engine::Application::ReportFocus(focused);
        runtime.Step();
    }

    engine::Runtime runtime;
    BroadcastCounter counter;
    LMAppState* state = nullptr;
    std::vector<std::string> journal;
};

}  // namespace

TEST_F(LMAppStateTest, PauseThenFocusLossBroadcastsTheBackgroundOnce) {
    engine::LogCapture log;
    Pause(true);
    EXPECT_EQ(counter.background, 0);  // a pause alone sends nothing
    Focus(false);
    EXPECT_EQ(counter.background, 1);
    EXPECT_EQ(counter.focus, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"background"}));
    // The flags read the same in both callback lines, paused and not focused, yet only the second
    // is followed by the broadcast. It is therefore the focus callback that sends it, with the
    // pause flag as its condition.
    EXPECT_EQ(log.Texts(engine::LogLevel::Info),
              (std::vector<std::string>{"[OnApplicationPause]isPause True isFocus False",
                                        "[OnApplicationFocus]isPause True isFocus False", "[LMAppState]应用切入到了后台"}));
}

TEST_F(LMAppStateTest, FocusBackBroadcastsOnlyWhileStillFlaggedPaused) {
    Pause(true);
    Focus(false);
    // Capturing starts after the switch to the background, so the log holds only the return.
    engine::LogCapture log;
    Focus(true);
    EXPECT_EQ(counter.focus, 1);
    EXPECT_TRUE(log.Contains("[LMAppState]应用回到了前台"));
    // With the pause flag cleared, losing and regaining focus sends nothing, and both counts stay
    // at 1.
    Pause(false);
    Focus(false);
    Focus(true);
    EXPECT_EQ(counter.focus, 1);
    EXPECT_EQ(counter.background, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"background", "focused"}));
}

TEST_F(LMAppStateTest, NamedActionsReplaceKeepTheirPlaceAndUnbindFromBothLists) {
    state->BindEvent_OnGameInBackgroud([this] { journal.push_back("second"); }, "second");
    // Rebinding a known name swaps the action in place: "test" still runs ahead of "second",
    // although it was bound again after it.
    state->BindEvent_OnGameInBackgroud([this] { journal.push_back("test, rebound"); }, "test");
    state->BindEvent_OnGameInBackgroud(nullptr, "empty");
    state->BindEvent_OnGameIsFocused([this] { journal.push_back("second focused"); }, "second");
    Pause(true);
    Focus(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"test, rebound", "second"}));

    journal.clear();
    // The app is still flagged paused, so one focus gain and one loss run both lists and show that
    // the name is gone from each.
    state->UnBindEvent("test");
    Focus(true);
    Focus(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"second focused", "second"}));
}

TEST_F(LMAppStateTest, AnActionUnboundByAnEarlierOneDoesNotRun) {
    state->UnBindEvent("test");
    // The action changes the list while that list is being run. "later" must be dropped at once,
    // and "last" behind it must still get its turn.
    state->BindEvent_OnGameInBackgroud([this] { journal.push_back("unbinder"); state->UnBindEvent("later"); }, "unbinder");
    state->BindEvent_OnGameInBackgroud([this] { journal.push_back("later"); }, "later");
    state->BindEvent_OnGameInBackgroud([this] { journal.push_back("last"); }, "last");
    Pause(true);
    Focus(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"unbinder", "last"}));
}

TEST_F(LMAppStateTest, LivesOnItsOwnObjectAcrossScenesAndLetsGoWhenDestroyed) {
    EXPECT_EQ(state->gameObject()->name(), "[Singleton]LMAppState");
    engine::SceneManager::RegisterScene("appstate-next", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("appstate-next");
    runtime.Step();
    EXPECT_EQ(&LMAppState::Instance(), state);

    // The object is gone after the next frame, so the state pointer must not be used from here on.
    engine::Object::Destroy(state->gameObject());
    runtime.Step();
    // Its listeners left the bus with it: a broadcast reaches only the others.
    EXPECT_TRUE(GameEventMgr::Instance().Send(TGlobalEvents::APP_ISBACKGROUND, Layer::KERNEL_EVT));
    EXPECT_EQ(counter.background, 1);
    EXPECT_TRUE(journal.empty());

    LMAppState& fresh = LMAppState::Instance();
    EXPECT_EQ(fresh.gameObject()->name(), "[Singleton]LMAppState");
    fresh.BindEvent_OnGameIsFocused([this] { journal.push_back("fresh focused"); }, "fresh");
    Pause(true);
    Focus(false);
    Focus(true);
    // The actions bound in SetUp went with the old object, so the new instance runs only its own.
    // The background count of 2 is the manual send plus this switch.
    EXPECT_EQ(journal, (std::vector<std::string>{"fresh focused"}));
    EXPECT_EQ(counter.background, 2);
}
