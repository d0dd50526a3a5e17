// When the frame loop may rest: what the runtime knows is due, and what its users ask for.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include "platform/engine/GameObject.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

using namespace engine;

namespace {

// IdleSeconds gives the real seconds the loop may rest: 0 means run a frame now, infinity means
// nothing is due.
constexpr double kNever = std::numeric_limits<double>::infinity();

// An empty component whose only use is to own coroutines.
struct Host : Component {};

// Counts down in Update, as a notice that hides itself does.
struct Countdown : Component {
    float left = 0.5f;
    void Update() override {
        left -= Time::deltaTime();
        // The request is renewed in each Update with the time that remains. Once left reaches zero
        // nothing is asked any more, and the loop may rest without limit.
        if (left > 0) Runtime::WakeWithin(left);
    }
};

// An on-screen count that runs while game time stands, as an advertisement's does.
struct UnscaledCountdown : Component {
    float left = 0.75f;
    void Update() override {
        left -= Time::unscaledDeltaTime();
        if (left > 0) Runtime::WakeWithinUnscaled(left);
    }
};

Routine WaitSeconds(float s) { co_await Seconds(s); }
// Waits twice so that the routine is still pending after the Step that follows its start; one wait
// could already be over by then.
Routine WaitFrame() {
    co_await NextFrame();
    co_await NextFrame();
}
// The coroutine keeps a reference and not a copy, so the flag must outlive the routine.
Routine WaitUntil(const bool& flag) {
    co_await Until([&flag] { return flag; });
}

}  // namespace

TEST(IdleTest, TheLoopRestsUntilTheFirstThingDue) {
    // Static so that it outlives the coroutine polling it, and so that the capture-free lambdas
    // below can name it.
    static bool never = false;
    struct Case {
        const char* name;
        float timeScale;
        std::function<void()> arrange;
        double expected;  // real seconds after the frame that arranged it
    };
    const double step = Runtime::kFixedStep;
    // The arranging frame itself uses up one step, so a 2 second wait has 2 - step left. At half
    // speed that frame uses only half a step of game time, and the rest takes twice as long in
    // real time: (2 - step * 0.5) / 0.5, which is 4 - step. With game time stopped the wait never
    // comes due.
    const Case cases[] = {
        {"nothing waits", 1, [] {}, kNever},
        {"a routine waits for game seconds", 1,
         [] { GameObject::Create("h")->AddComponent<Host>()->StartCoroutine(WaitSeconds(2)); }, 2 - step},
        {"game seconds at half speed", 0.5f,
         [] { GameObject::Create("h")->AddComponent<Host>()->StartCoroutine(WaitSeconds(2)); },
         (2 - step * 0.5) / 0.5},
        {"game time stopped", 0,
         [] { GameObject::Create("h")->AddComponent<Host>()->StartCoroutine(WaitSeconds(2)); }, kNever},
        {"a routine waits for a frame", 1,
         [] { GameObject::Create("h")->AddComponent<Host>()->StartCoroutine(WaitFrame()); }, 0},
        {"a routine polls a condition", 1,
         [] { GameObject::Create("h")->AddComponent<Host>()->StartCoroutine(WaitUntil(never)); }, 0},
        {"a delayed destroy", 1, [] { Object::Destroy(GameObject::Create("d"), 1.5f); }, 1.5 - step},
        {"a countdown in Update asks", 1, [] { GameObject::Create("c")->AddComponent<Countdown>(); },
         0.5 - step},
        {"an unscaled countdown while game time stands", 0,
         [] { GameObject::Create("c")->AddComponent<UnscaledCountdown>(); }, 0.75 - step},
        {"an inactive component waits for its Start", 1,
         [] {
             auto* go = GameObject::Create("off");
             // Deactivated before the component is added, so its Update never runs and never asks
             // for a wake.
             go->SetActive(false);
             go->AddComponent<Countdown>();
         },
         kNever},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        Time::timeScale(c.timeScale);
        // A new runtime has drawn nothing yet, so it must not rest before its first frame.
        EXPECT_EQ(runtime.IdleSeconds(), 0) << "before the first frame";
        c.arrange();
        runtime.Step();
        // The frame that arranged it has run; a component made outside a frame starts in it.
        if (std::isinf(c.expected)) {
            // Infinity is compared for equality, because the difference of two infinities is not a
            // number and a distance check has no meaning for it.
            EXPECT_EQ(runtime.IdleSeconds(), kNever);
        } else {
            EXPECT_NEAR(runtime.IdleSeconds(), c.expected, 1e-4);
        }
    }
}

TEST(IdleTest, WhatChangesAfterAFrameIsDrawnIsDrawnByOneMoreFrame) {
    // Destroys and scene changes happen after the frame is drawn: a loop resting then would keep
    // showing a closed screen until the next input.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"an object destroyed", [] { Object::Destroy(GameObject::Create("gone")); }},
        {"a scene loaded", [] {
             SceneManager::RegisterScene("idle-empty", [](Scene&) {});
             // The scene is empty and loaded additively, so nothing in it is due; only the load
             // itself can ask for the extra frame.
             SceneManager::LoadScene("idle-empty", LoadSceneMode::Additive);
         }},
    };
    for (const auto& [name, arrange] : cases) {
        SCOPED_TRACE(name);
        Runtime runtime;
        runtime.Step();
        // Sets the baseline: the runtime is at rest, so the 0 seen after the next Step can only
        // come from the arranged change.
        ASSERT_EQ(runtime.IdleSeconds(), kNever);
        arrange();
        runtime.Step();
        EXPECT_EQ(runtime.IdleSeconds(), 0) << "the change is not drawn yet";
        runtime.Step();
        EXPECT_EQ(runtime.IdleSeconds(), kNever) << "drawn: nothing more is due";
    }
}

TEST(IdleTest, AskingStopsWithTheCountdownAndTheDueWorkRuns) {
    Runtime runtime;
    auto* countdown = GameObject::Create("c")->AddComponent<Countdown>();
    bool resumed = false;
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    // The flag is passed as a parameter and not captured. The lambda is a temporary that is gone
    // after this statement, and a coroutine resuming later would find its captures destroyed.
    host->StartCoroutine([](bool& done) -> Routine {
        co_await Seconds(0.25f);
        done = true;
    }(resumed));
    runtime.Step();
    // Two things are pending, the routine at 0.25 and the countdown at 0.5; the earlier one
    // decides.
    EXPECT_NEAR(runtime.IdleSeconds(), 0.25 - Runtime::kFixedStep, 1e-4);
    runtime.RunSeconds(0.25);
    EXPECT_TRUE(resumed);
    // The routine is finished, so only the countdown's latest request remains, a little under 0.25
    // seconds.
    EXPECT_NEAR(runtime.IdleSeconds(), countdown->left, 1e-4);
    runtime.RunSeconds(0.3);
    EXPECT_LE(countdown->left, 0);
    EXPECT_EQ(runtime.IdleSeconds(), kNever);
}

TEST(IdleTest, WorkPostedFromAnotherThreadWakesTheLoop) {
    Runtime runtime;
    runtime.Step();
    // Atomic because the waker may be called on the posting thread while the counter belongs to
    // this one.
    std::atomic<int> wakes = 0;
    MainThreadQueue::SetWaker([&wakes] { ++wakes; });
    bool ran = false;
    std::thread([&ran] { MainThreadQueue::Post([&ran] { ran = true; }); }).join();
    // The queue is global and the waker refers to a local variable, so it is cleared before the
    // test ends. The thread has already been joined, so no post can still be using it.
    MainThreadQueue::SetWaker({});
    EXPECT_EQ(wakes, 1);
    // The posted work has not run yet, but it counts as due and ends the rest at once.
    EXPECT_EQ(runtime.IdleSeconds(), 0);
    runtime.Step();
    EXPECT_TRUE(ran);
    EXPECT_EQ(runtime.IdleSeconds(), kNever);
}
