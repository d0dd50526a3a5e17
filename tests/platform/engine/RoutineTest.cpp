/*
 * Checks how coroutines are started, resumed and stopped under a Runtime. The routines below write
 * to variables that their tests own, through references, so those variables must stay alive as
 * long as the routine can run. A test starts routines on a component, moves time on with Step or
 * RunFrames and then compares what was recorded. The later tests cover the ways a routine ends:
 * with its owner, with its scene, by an exception, or by never being allowed to start.
 */
#include "platform/engine/Routine.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

using namespace engine;

namespace {

// Adds nothing to Component; it exists so that routines have an owner.
struct Host : Component {};

// Notes the frame number after each kind of wait, so one list shows both the order and the frame
// of every resumption.
Routine Journal(std::vector<std::string>& out) {
    out.push_back("begin");
    co_await NextFrame();
    out.push_back("frame " + std::to_string(Time::frameCount()));
    co_await EndOfFrame();
    out.push_back("end of frame " + std::to_string(Time::frameCount()));
    co_await Seconds(0.5f);
    out.push_back("seconds at frame " + std::to_string(Time::frameCount()));
}

Routine Inner(std::vector<std::string>& out) {
    out.push_back("inner begin");
    co_await NextFrame();
    out.push_back("inner end");
}

Routine Outer(std::vector<std::string>& out) {
    out.push_back("outer begin");
    co_await Inner(out);
    out.push_back("outer end");
}

// Never ends by itself, so once ticks stands still something from outside must have stopped it.
Routine Forever(int& ticks) {
    while (true) {
        ++ticks;
        co_await NextFrame();
    }
}

// Waits once before throwing, so the exception comes out of a resumed frame and not out of
// StartCoroutine.
Routine Failing() {
    co_await NextFrame();
    throw std::runtime_error("step failed");
}

Routine RethrowsFromChild(bool& caught) {
    try {
        co_await Failing();
    } catch (const std::runtime_error&) {
        caught = true;
    }
}

// Shows that an object of one's own with a keepWaiting method can be awaited. Each poll lowers the
// count, and the wait ends on the poll that brings it to zero.
struct Latch {
    int* remaining;
    bool keepWaiting() { return --*remaining > 0; }
};

Routine WaitCustom(int& remaining, bool& done) {
    Latch latch{&remaining};
    co_await latch;
    done = true;
}

Routine WaitUntil(bool& flag, bool& done) {
    co_await Until([&] { return flag; });
    done = true;
}

}  // namespace

TEST(RoutineTest, WaitsResumeInTheirPhases) {
    Runtime runtime;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> out;
    host->StartCoroutine(Journal(out));
    EXPECT_EQ(out, (std::vector<std::string>{"begin"}));  // runs at once to its first wait
    runtime.RunFrames(40);
    // Seconds(0.5) began at the end of frame 1 (time 1/60) and ends on the first frame whose
    // time reaches 31/60.
    EXPECT_EQ(out, (std::vector<std::string>{"begin", "frame 1", "end of frame 1", "seconds at frame 31"}));
}

TEST(RoutineTest, ScaledSecondsStallWhileTimeIsFrozenButRealtimeDoesNot) {
    Runtime runtime;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    bool scaled = false, real = false;
    // The lambda captures nothing and takes flag as a parameter, because a coroutine keeps its
    // parameters in its own frame, while captures would live in the lambda object.
    auto wait = [](WaitAwaiter w, bool& flag) -> Routine {
        co_await w;
        flag = true;
    };
    Time::timeScale(0);
    host->StartCoroutine(wait(Seconds(0.1f), scaled));
    host->StartCoroutine(wait(SecondsRealtime(0.1f), real));
    // Ten frames of 1/60 s are about 0.167 s of real time, past the 0.1 s wait, while game time
    // has not moved at all.
    runtime.RunFrames(10);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(real);
}

TEST(RoutineTest, NestedRoutineRunsAtOnceAndResumesItsParent) {
    Runtime runtime;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> out;
    host->StartCoroutine(Outer(out));
    EXPECT_EQ(out, (std::vector<std::string>{"outer begin", "inner begin"}));
    runtime.Step();
    // Both endings fall in one step: the parent goes on in the frame in which its child finishes,
    // with no extra frame between them.
    EXPECT_EQ(out, (std::vector<std::string>{"outer begin", "inner begin", "inner end", "outer end"}));
    EXPECT_EQ(runtime.RunningRoutineCount(), 0u);
}

TEST(RoutineTest, ConditionsAndCustomWaits) {
    Runtime runtime;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    bool flag = false, untilDone = false, customDone = false;
    int remaining = 3;
    host->StartCoroutine(WaitUntil(flag, untilDone));
    host->StartCoroutine(WaitCustom(remaining, customDone));
    // The latch is first polled on the frame after the start: 3 becomes 2, then 1 in these two
    // frames, and the third frame brings it to 0.
    runtime.RunFrames(2);
    EXPECT_FALSE(untilDone);
    EXPECT_FALSE(customDone);
    flag = true;
    runtime.Step();
    EXPECT_TRUE(untilDone);
    EXPECT_TRUE(customDone);
}

TEST(RoutineTest, RoutinesStopWithTheirOwner) {
    struct Case {
        const char* what;
        // Each way of ending gets the object, the component and the handle, and uses the one it
        // needs. The lambdas capture nothing, so they convert to plain function pointers.
        void (*end)(GameObject*, Component*, Coroutine);
    } cases[] = {
        {"deactivated", [](GameObject* go, Component*, Coroutine) { go->SetActive(false); }},
        {"destroyed", [](GameObject* go, Component*, Coroutine) { Object::Destroy(go); }},
        {"stopped", [](GameObject*, Component* c, Coroutine h) { c->StopCoroutine(h); }},
        {"stopped all", [](GameObject*, Component* c, Coroutine) { c->StopAllCoroutines(); }},
    };
    for (const auto& c : cases) {
        Runtime runtime;
        auto* go = GameObject::Create("host");
        auto* host = go->AddComponent<Host>();
        int ticks = 0;
        Coroutine handle = host->StartCoroutine(Forever(ticks));
        runtime.RunFrames(2);
        c.end(go, host, handle);
        // A destroyed object lasts until the end of the frame, so its routine may tick once more
        // here. The count is therefore taken only after this step.
        runtime.Step();
        int after = ticks;
        runtime.RunFrames(3);
        EXPECT_EQ(ticks, after) << c.what;
        EXPECT_EQ(runtime.RunningRoutineCount(), 0u) << c.what;
    }
}

// A routine still waiting when its scene goes, with another scene unloaded after it in the same
// change: each unload frees what died, and the next must not look at the routine's gone owner.
TEST(RoutineTest, ARoutineWaitingInOneOfTwoScenesUnloadedTogetherStops) {
    Runtime runtime;
    int ticks = 0;
    SceneManager::RegisterScene("rt-first",
                                [](Scene&) { GameObject::Create("other")->AddComponent<Host>(); });
    // Added last, so unloaded first.
    SceneManager::RegisterScene("rt-second", [&ticks](Scene&) {
        GameObject::Create("host")->AddComponent<Host>()->StartCoroutine(Forever(ticks));
    });
    SceneManager::RegisterScene("rt-next", [](Scene&) {});
    SceneManager::LoadScene("rt-first");
    runtime.Step();
    SceneManager::LoadScene("rt-second", LoadSceneMode::Additive);
    runtime.RunFrames(2);
    // Proves that the routine is running before the scenes change; otherwise the zero at the end
    // would show nothing.
    ASSERT_EQ(runtime.RunningRoutineCount(), 1u);

    // A single load replaces everything loaded, so both earlier scenes are unloaded in the next
    // step.
    SceneManager::LoadScene("rt-next");
    runtime.Step();
    const int after = ticks;
    runtime.RunFrames(3);
    EXPECT_EQ(ticks, after);
    EXPECT_EQ(runtime.RunningRoutineCount(), 0u);
    EXPECT_EQ(SceneManager::GetSceneByName("rt-first"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("rt-second"), nullptr);
}

TEST(RoutineTest, ExceptionsEndTheRoutineWithAnErrorOrReachTheAwaitingParent) {
    Runtime runtime;
    LogCapture log;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    host->StartCoroutine(Failing());
    bool caught = false;
    host->StartCoroutine(RethrowsFromChild(caught));
    runtime.RunFrames(2);
    EXPECT_TRUE(caught);
    // Exactly one error, from the routine started directly. The other exception was caught by the
    // parent awaiting it and must not be logged too.
    EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"Coroutine of Host on 'host' threw: step failed"}));
}

TEST(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    Runtime runtime;
    LogCapture log;
    auto* go = GameObject::Create("sleeping");
    auto* host = go->AddComponent<Host>();
    go->SetActive(false);
    int ticks = 0;
    // The call Forever(ticks) is made before the refusal, yet ticks stays 0, so a routine's body
    // does not begin until it has been accepted and started.
    EXPECT_FALSE(host->StartCoroutine(Forever(ticks)).valid());
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(log.Contains("inactive"));
}
