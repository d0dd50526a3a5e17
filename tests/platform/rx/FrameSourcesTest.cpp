/*
 * Checks the streams that are fed by the frame loop: timers, intervals, per-frame ticks and
 * coroutines wrapped as streams. The tests subscribe, step the runtime by hand and compare the
 * values with frame numbers; with frames of 1/60 s, a 0.1 s wait is 6 frames. Timers and ticks
 * deliver in the routine phase, between Update and LateUpdate, and no earlier than the frame after
 * their subscription. A wrapped coroutine instead runs up to its first wait during Subscribe.
 * Disposal, exceptions and the idle time reported by the runtime are covered too.
 */
#include "platform/rx/FrameSources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "RxTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

using rxtest::Recorded;

namespace {

// Writes its Update and LateUpdate into a journal, to place stream deliveries within a frame.
class FrameJournal : public engine::Component {
public:
    explicit FrameJournal(std::vector<std::string>* journal) : journal_(journal) {}
    void Update() override { journal_->push_back("Update"); }
    void LateUpdate() override { journal_->push_back("LateUpdate"); }

private:
    std::vector<std::string>* journal_;
};

class FrameSourcesTest : public ::testing::Test {
protected:
    // Frame in which `fired` first became true, running at most `limit` frames.
    template <class F>
    std::optional<int> FrameWhen(F fired, int limit = 600) {
        // Steps before it tests, so a condition that already holds is still reported one frame
        // later. The default of 600 frames is 10 s of game time, twice the longest timer used
        // here; running out gives nullopt.
        for (int i = 0; i < limit; ++i) {
            runtime.Step();
            if (fired()) return engine::Time::frameCount();
        }
        return std::nullopt;
    }

    engine::Runtime runtime;
};

}  // namespace

TEST_F(FrameSourcesTest, TimerFiresOnceWhenARoutineWaitingAsLongWouldResume) {
    const float durations[] = {0.5f, 1.0f / 60.0f, 5.0f};
    for (float seconds : durations) {
        SCOPED_TRACE(seconds);
        Recorded<std::int64_t> timer;
        rx::Timer(seconds).Subscribe(timer.Observer());
        bool routineDone = false;
        // The wait is passed as a parameter because a coroutine copies its parameters into its own
        // frame, whereas a capture would live in this temporary lambda, which is gone before the
        // routine resumes.
        runtime.StartRoutine([](float s) -> engine::Routine { co_await engine::Seconds(s); }(seconds),
                             [&] { routineDone = true; });
        const int start = engine::Time::frameCount();
        auto fired = FrameWhen([&] { return !timer.values.empty(); });
        ASSERT_TRUE(fired);
        EXPECT_TRUE(routineDone);
        // Half a frame is added before truncating so that float error cannot lose a frame: 0.5 s
        // gives 30, 1/60 s gives 1 and 5 s gives 300.
        EXPECT_EQ(*fired - start, static_cast<int>(seconds * 60 + 0.5f)) << "one frame per 1/60 s";
        EXPECT_EQ(timer.values, std::vector<std::int64_t>{0});
        EXPECT_EQ(timer.completed, 1);
    }
}

TEST_F(FrameSourcesTest, ZeroOrNegativeTimerFiresInTheNextFrameNotAtOnce) {
    // A negative time behaves like zero: the value waits for the next step and does not arrive
    // inside Subscribe.
    for (float seconds : {0.0f, -3.0f}) {
        SCOPED_TRACE(seconds);
        Recorded<std::int64_t> timer;
        const int start = engine::Time::frameCount();
        rx::Timer(seconds).Subscribe(timer.Observer());
        EXPECT_TRUE(timer.values.empty());
        runtime.Step();
        EXPECT_EQ(timer.values.size(), 1u);
        EXPECT_EQ(engine::Time::frameCount(), start + 1);
    }
}

TEST_F(FrameSourcesTest, StreamsDeliverInTheRoutinePhase) {
    std::vector<std::string> journal;
    engine::GameObject::Create("Journal")->AddComponent<FrameJournal>(&journal);
    runtime.Step();  // let the component start
    rx::Timer(0).Subscribe([&](std::int64_t) { journal.push_back("Timer"); });
    rx::EveryUpdate().Take(1).Subscribe([&](std::int64_t) { journal.push_back("EveryUpdate"); });
    // Removes the entries of the starting frame. The subscriptions above were made between frames,
    // so both deliver in the very next step.
    journal.clear();
    runtime.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Update", "Timer", "EveryUpdate", "LateUpdate"}));
}

// Subscribed from a component's Update, before the routine phase of the same frame: like a
// routine's NextFrame wait, the first delivery is one frame later.
TEST_F(FrameSourcesTest, SubscribedDuringAFrameFirstDeliversInTheNext) {
    struct Subscriber : engine::Component {
        std::vector<std::string>* journal = nullptr;
        bool done = false;
        void Update() override {
            // Update runs in each of the three frames, but just the first may subscribe, or the
            // journal would fill with repeats.
            if (done) return;
            done = true;
            journal->push_back("subscribe@" + std::to_string(engine::Time::frameCount()));
            rx::Timer(0).Subscribe([this](std::int64_t) { Note("Timer"); });
            rx::EveryUpdate().Take(1).Subscribe([this](std::int64_t) { Note("EveryUpdate"); });
        }
        // The brackets build a std::string first; without them two char pointers would be added,
        // which does not compile.
        void Note(const char* what) { journal->push_back(what + ("@" + std::to_string(engine::Time::frameCount()))); }
    };
    std::vector<std::string> journal;
    engine::GameObject::Create("Subscriber")->AddComponent<Subscriber>()->journal = &journal;
    runtime.RunFrames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"subscribe@1", "Timer@2", "EveryUpdate@2"}));
}

TEST_F(FrameSourcesTest, ScaledTimeDrivesTimers) {
    Recorded<std::int64_t> timer;
    rx::Timer(0.5f).Subscribe(timer.Observer());
    engine::Time::timeScale(0);
    runtime.RunFrames(120);
    EXPECT_TRUE(timer.values.empty()) << "paused game time holds the timer";
    engine::Time::timeScale(2);
    auto frames = FrameWhen([&] { return !timer.values.empty(); });
    ASSERT_TRUE(frames);
    // At scale 2 a frame advances 2/60 s, so 0.5 s takes 15 frames on top of the 120 paused ones.
    EXPECT_EQ(*frames, 120 + 15) << "twice as fast once resumed";
}

TEST_F(FrameSourcesTest, DisposedTimerNeverFires) {
    int fired = 0;
    auto d = rx::Timer(0.1f).Subscribe([&](std::int64_t) { ++fired; });
    // Half of the 6 frames the timer needs, so it is disposed while still waiting.
    runtime.RunFrames(3);
    d.Dispose();
    runtime.RunFrames(60);
    EXPECT_EQ(fired, 0);

    // Disposed by another timer's callback in the frame both are due.
    rx::Disposable second;
    // Subscribed first and called first when both fall due. It reaches the other timer through a
    // reference to second, which is filled in on the next line, so that timer has to respect a
    // disposal made after the frame's deliveries have begun.
    rx::Timer(0.1f).Subscribe([&](std::int64_t) { second.Dispose(); });
    second = rx::Timer(0.1f).Subscribe([&](std::int64_t) { ++fired; });
    runtime.RunFrames(60);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(second.IsDisposed());
}

TEST_F(FrameSourcesTest, TimerChainedFromATimerStartsWhenTheFirstEnds) {
    Recorded<std::int64_t> chain;
    std::vector<int> frames;
    rx::Timer(0.1f)
        .Do([&](std::int64_t) { frames.push_back(engine::Time::frameCount()); })
        .ContinueWith(rx::Timer(0.1f))
        .Do([&](std::int64_t) { frames.push_back(engine::Time::frameCount()); })
        .Subscribe(chain.Observer());
    runtime.RunFrames(30);
    // The second wait is counted from the frame in which the first ended, 6 + 6, not from the
    // subscription.
    EXPECT_EQ(frames, (std::vector<int>{6, 12}));
    EXPECT_EQ(chain.completed, 1);
}

TEST_F(FrameSourcesTest, IntervalTicksOnItsPeriodAndAtMostOncePerFrame) {
    std::vector<std::pair<std::int64_t, int>> ticks;
    auto d = rx::Interval(0.1f).Subscribe([&](std::int64_t n) { ticks.emplace_back(n, engine::Time::frameCount()); });
    runtime.RunFrames(18);
    // Ticks are numbered from 0, and the first comes after a full period, not at the start.
    EXPECT_EQ(ticks, (std::vector<std::pair<std::int64_t, int>>{{0, 6}, {1, 12}, {2, 18}}));
    d.Dispose();
    runtime.RunFrames(30);
    EXPECT_EQ(ticks.size(), 3u);

    // One long frame (ten periods at once) gives one tick, not a burst of catch-up ticks after it.
    std::vector<int> late;
    auto l = rx::Interval(0.1f).Subscribe([&](std::int64_t) { late.push_back(engine::Time::frameCount()); });
    // At scale 60 one step of 1/60 s covers a whole second of game time.
    engine::Time::timeScale(60);
    runtime.Step();
    const int longFrame = engine::Time::frameCount();
    engine::Time::timeScale(1);
    runtime.RunFrames(6);
    // The missed periods are dropped, and the next tick falls a full 0.1 s, or 6 frames, after the
    // long frame.
    EXPECT_EQ(late, (std::vector<int>{longFrame, longFrame + 6}));
    l.Dispose();

    std::vector<int> fast;
    // A period far below the frame length is held to one tick a frame.
    auto f = rx::Interval(0.001f).Subscribe([&](std::int64_t) { fast.push_back(engine::Time::frameCount()); });
    runtime.RunFrames(3);
    const int now = engine::Time::frameCount();
    EXPECT_EQ(fast, (std::vector<int>{now - 2, now - 1, now}));
    f.Dispose();
}

TEST_F(FrameSourcesTest, EveryUpdateCountsFramesFromTheNextOne) {
    std::vector<std::int64_t> got;
    const int start = engine::Time::frameCount();
    rx::Disposable d = rx::EveryUpdate().Subscribe([&](std::int64_t n) { got.push_back(n); });
    EXPECT_TRUE(got.empty());
    runtime.RunFrames(3);
    EXPECT_EQ(got, (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(engine::Time::frameCount(), start + 3);
    d.Dispose();
    runtime.RunFrames(3);
    EXPECT_EQ(got.size(), 3u);

    Recorded<std::int64_t> taken;
    // A new subscription counts from 0 again, however many frames have already run.
    rx::EveryUpdate().Take(2).Subscribe(taken.Observer());
    runtime.RunFrames(5);
    EXPECT_EQ(taken.values, (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(taken.completed, 1);
}

TEST_F(FrameSourcesTest, ThrowingTickSubscriberEndsOnlyItselfAndTheFrameGoesOn) {
    engine::LogCapture log;
    int calls = 0;
    std::vector<std::int64_t> other;
    rx::EveryUpdate().Subscribe([&](std::int64_t) {
        ++calls;
        throw std::runtime_error("tick broke");
    });
    rx::EveryUpdate().Subscribe([&](std::int64_t n) { other.push_back(n); });
    runtime.RunFrames(3);
    // The subscriber throws in the first of three frames and is removed; its neighbour on the same
    // tick still gets 0, 1 and 2.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other, (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
}

// A plain TEST, since the fixture would supply a runtime and the first check needs none to exist.
TEST(FrameSourcesLifetimeTest, NeedsARuntimeAndOutlivesOneSafely) {
    EXPECT_THROW(rx::Timer(1).Subscribe([](std::int64_t) {}), std::logic_error);

    // Declared outside the block so that the handles outlive the runtime. The 10 s waits make sure
    // that the timer and the routine are still pending when it goes.
    rx::Disposable timer, tick, routine;
    {
        engine::Runtime first;
        timer = rx::Timer(10).Subscribe([](std::int64_t) {});
        tick = rx::EveryUpdate().Subscribe([](std::int64_t) {});
        routine = rx::FromCoroutine([]() -> engine::Routine { co_await engine::Seconds(10); }).Subscribe([](rx::Unit) {});
        first.Step();
    }
    // The runtime went first; disposing afterwards must touch nothing of it.
    timer.Dispose();
    tick.Dispose();
    routine.Dispose();

    engine::Runtime second;
    std::vector<std::int64_t> got;
    rx::EveryUpdate().Take(2).Subscribe([&](std::int64_t n) { got.push_back(n); });
    second.RunFrames(2);
    EXPECT_EQ(got, (std::vector<std::int64_t>{0, 1})) << "a new runtime gets its own frame tick";
}

TEST_F(FrameSourcesTest, FromCoroutineEmitsOneUnitWhenTheRoutineEnds) {
    std::vector<std::string> journal;
    auto stream = rx::FromCoroutine([&journal]() -> engine::Routine {
        journal.push_back("step 1");
        co_await engine::NextFrame();
        journal.push_back("step 2");
        co_await engine::NextFrame();
        journal.push_back("step 3");
    });
    EXPECT_TRUE(journal.empty()) << "cold: nothing runs before a subscription";
    Recorded<rx::Unit> r;
    stream.Subscribe(r.Observer());
    EXPECT_EQ(journal, std::vector<std::string>{"step 1"}) << "runs at once up to its first wait";
    // One step for each NextFrame wait. The single Unit comes when the body ends, together with
    // the completion.
    runtime.Step();
    EXPECT_EQ(r.values.size(), 0u);
    runtime.Step();
    EXPECT_EQ(journal.size(), 3u);
    EXPECT_EQ(r.values.size(), 1u);
    EXPECT_EQ(r.completed, 1);
    EXPECT_EQ(runtime.RunningRoutineCount(), 0u);
}

TEST_F(FrameSourcesTest, DisposingAFromCoroutineStopsTheRoutine) {
    int steps = 0;
    Recorded<rx::Unit> r;
    auto d = rx::FromCoroutine([&steps]() -> engine::Routine {
                 for (;;) {
                     ++steps;
                     co_await engine::NextFrame();
                 }
             }).Subscribe(r.Observer());
    runtime.RunFrames(2);
    // One pass during Subscribe plus one for each of the 2 frames.
    EXPECT_EQ(steps, 3);
    d.Dispose();
    runtime.RunFrames(3);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(runtime.RunningRoutineCount(), 0u);
    // Disposing is silent: the subscriber gets neither a completion nor an error.
    EXPECT_FALSE(r.Ended());
}

TEST_F(FrameSourcesTest, RoutineThatThrowsEndsTheStreamWithItsError) {
    engine::LogCapture log;
    Recorded<rx::Unit> r;
    rx::FromCoroutine([]() -> engine::Routine {
        co_await engine::NextFrame();
        throw std::runtime_error("routine broke");
    }).Subscribe(r.Observer());
    runtime.RunFrames(2);
    // The exception is thrown after a wait, so it surfaces in a later step and not in Subscribe,
    // and the stream has to carry it to the observer from there.
    EXPECT_EQ(r.errors, std::vector<std::string>{"routine broke"});
    EXPECT_TRUE(r.values.empty());
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << "handled by the subscriber, not logged";
}

TEST_F(FrameSourcesTest, TypedFromCoroutineEmitsWhatTheRoutineSends) {
    // The routine is given the observer and sends its own values; when the body returns, the
    // stream adds the completion but no value.
    auto fade = rx::FromCoroutine<float>([](rx::Observer<float> o) -> engine::Routine {
        for (int i = 1; i <= 3; ++i) {
            o.OnNext(i / 4.0f);
            // 0.25 is sent during Subscribe, 0.5 and 0.75 in the first two frames, and the third
            // frame leaves the loop and sends 1.
            co_await engine::EndOfFrame();
        }
        o.OnNext(1.0f);
    });
    Recorded<float> r;
    fade.Subscribe(r.Observer());
    runtime.RunFrames(3);
    EXPECT_EQ(r.values, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(r.completed, 1);

    // First() disposes from inside the routine's first step: it must stop there.
    int sent = 0;
    Recorded<int> first;
    rx::FromCoroutine<int>([&sent](rx::Observer<int> o) -> engine::Routine {
        for (;;) {
            // The post-increment sends 0 and leaves sent at 1, so a second pass would show as 2.
            // The disposal comes from within this call, before the outer Subscribe has returned.
            o.OnNext(sent++);
            co_await engine::NextFrame();
        }
    }).First().Subscribe(first.Observer());
    runtime.RunFrames(3);
    EXPECT_EQ(first.values, std::vector<int>{0});
    EXPECT_EQ(first.completed, 1);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(runtime.RunningRoutineCount(), 0u);
}

TEST_F(FrameSourcesTest, RoutineKeepsItsLambdaCapturesAfterTheStreamIsDropped) {
    auto token = std::make_shared<int>(41);
    std::vector<int> seen;
    {
        // The captures live in the lambda object, not in the coroutine frame, so the running
        // routine must keep that object alive past the end of this block.
        auto stream = rx::FromCoroutine([token, &seen]() -> engine::Routine {
            co_await engine::NextFrame();
            seen.push_back(*token + 1);  // reads a capture after a wait
        });
        stream.Subscribe([](rx::Unit) {});
    }
    EXPECT_GT(token.use_count(), 1) << "the running routine still holds its factory";
    runtime.Step();
    EXPECT_EQ(seen, std::vector<int>{42});
}

TEST_F(FrameSourcesTest, RoutineOwnedByAComponentStopsWithItsObject) {
    auto* go = engine::GameObject::Create("Fader");
    auto* owner = go->AddComponent<engine::Component>();
    int steps = 0;
    Recorded<rx::Unit> r;
    auto d = rx::FromCoroutine(
                 [&steps]() -> engine::Routine {
                     for (;;) {
                         ++steps;
                         co_await engine::NextFrame();
                     }
                 },
                 owner)
                 .Subscribe(r.Observer());
    runtime.Step();
    owner->StopAllCoroutines();
    runtime.RunFrames(2);
    // Once during Subscribe and once in the step before the stop.
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(r.Ended()) << "stopped from outside: the stream does not end";
    // The handle is disposed after its owner is gone. Nothing is asserted here; the calls just
    // have to get through.
    engine::Object::Destroy(go);
    runtime.Step();
    d.Dispose();
    runtime.Step();
}

TEST_F(FrameSourcesTest, TimersAskForTheFrameTheyEndInAndAFrameWatcherAsksForNone) {
    // Infinity means that no frame is being asked for: the watcher is called in the frames that
    // run but does not request one.
    constexpr double kNever = std::numeric_limits<double>::infinity();
    int watched = 0;
    auto watch = rx::EveryUpdate().Subscribe([&watched](std::int64_t) { ++watched; });
    runtime.RunFrames(3);
    EXPECT_EQ(watched, 3);
    EXPECT_EQ(runtime.IdleSeconds(), kNever);

    Recorded<std::int64_t> timer, interval;
    const double start = engine::Time::time();
    auto t = rx::Timer(1.0f).Subscribe(timer.Observer());
    auto i = rx::Interval(0.25f).Subscribe(interval.Observer());
    EXPECT_EQ(runtime.IdleSeconds(), 0) << "a new tick starts in the next frame";
    runtime.Step();
    // One step of the 0.25 s has gone. The interval is due before the 1 s timer, and the nearer
    // deadline is the one reported.
    EXPECT_NEAR(runtime.IdleSeconds(), 0.25 - engine::Runtime::kFixedStep, 1e-4);
    runtime.RunSeconds(0.25);
    ASSERT_EQ(interval.values.size(), 1u);
    EXPECT_NEAR(runtime.IdleSeconds(), start + 0.5 - engine::Time::time(), 1e-4)
        << "the interval's next tick";
    // With the interval gone the timer's deadline is the nearest left. It is still measured from
    // start, so the expected idle time is start + 1 minus the current time.
    i.Dispose();
    runtime.Step();
    EXPECT_NEAR(runtime.IdleSeconds(), start + 1.0 - engine::Time::time(), 1e-4);
    runtime.RunSeconds(1.0);
    EXPECT_EQ(timer.values.size(), 1u);
    EXPECT_EQ(runtime.IdleSeconds(), kNever) << "the timer has ended";
    watch.Dispose();
}
