#include "platform/rx/FrameSources.h"

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace rx {
namespace {

// Same slack as the engine's Seconds wait: float frame steps must not add a frame to an exact
// multiple of the step.
constexpr double kTimeSlack = 1e-6;

// One hook per runtime drives every timer and per-frame stream. The engine's hook list is never
// touched again after that one registration, so subscribing and disposing from inside a tick
// (a timer chained to a timer, a tick that disposes itself) only edits this list.
class FrameTicker {
public:
    struct Entry {
        std::function<void()> tick;
        int startFrame = 0;
        bool removed = false;
    };

    explicit FrameTicker(engine::Runtime* runtime) : runtime_(runtime) {}

    // The ticker of the current runtime, made (and hooked) on first use. The hook owns it, so it
    // goes with the runtime's hooks and a later runtime gets a fresh one.
    static std::shared_ptr<FrameTicker> ForCurrentRuntime() {
        engine::Runtime& runtime = engine::Runtime::Current();
        if (auto t = current_.lock(); t && t->runtime_ == &runtime) return t;
        auto ticker = std::make_shared<FrameTicker>(&runtime);
        runtime.AddHook(engine::FramePhase::Routines, [ticker] { ticker->Tick(); });
        current_ = ticker;
        return ticker;
    }

    std::shared_ptr<Entry> Add(std::function<void()> tick) {
        auto entry = std::make_shared<Entry>();
        entry->tick = std::move(tick);
        entry->startFrame = engine::Time::frameCount();
        entries_.push_back(entry);
        // It first ticks in the next frame.
        engine::Runtime::WakeWithin(0);
        return entry;
    }

private:
    void Tick() {
        const int frame = engine::Time::frameCount();
        // Entries added during this pass were added in this frame, so they wait anyway; the
        // index loop stays valid while the vector grows.
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            std::shared_ptr<Entry> entry = entries_[i];
            if (entry->removed || entry->startFrame == frame) continue;
            entry->tick();
        }
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->removed; });
    }

    engine::Runtime* runtime_;
    std::vector<std::shared_ptr<Entry>> entries_;
    static std::weak_ptr<FrameTicker> current_;
};

std::weak_ptr<FrameTicker> FrameTicker::current_;

// Registers a per-frame tick for one subscription; the returned handle removes it. Weak links
// only: a subscription that outlives its runtime disposes without touching anything.
template <class MakeTick>
Disposable AddTick(MakeTick makeTick) {
    auto ticker = FrameTicker::ForCurrentRuntime();
    auto entry = ticker->Add({});
    std::weak_ptr<FrameTicker::Entry> weakEntry = entry;
    entry->tick = makeTick(weakEntry);
    return Disposable([weakEntry] {
        if (auto e = weakEntry.lock()) e->removed = true;
    });
}

void MarkRemoved(const std::weak_ptr<FrameTicker::Entry>& weak) {
    if (auto e = weak.lock()) e->removed = true;
}

engine::Routine RunUnit(std::shared_ptr<const std::function<engine::Routine()>> factory, Observer<Unit> observer,
                        std::shared_ptr<detail::RoutineRun> run) {
    detail::RoutineRunGuard guard{run};
    std::exception_ptr error;
    try {
        co_await (*factory)();
    } catch (...) {
        error = std::current_exception();
    }
    run->gone = true;
    if (error) {
        observer.OnError(error);
    } else {
        observer.OnNext(Unit{});
        observer.OnCompleted();
    }
}

}  // namespace

Observable<std::int64_t> Timer(float seconds) {
    const double wait = seconds > 0 ? seconds : 0.0;
    return Observable<std::int64_t>([wait](const Observer<std::int64_t>& observer) {
        // Measured like a routine's Seconds wait, so a timer and a routine waiting the same time
        // end in the same frame.
        const double due = engine::Time::time() + wait;
        return AddTick([observer, due](std::weak_ptr<FrameTicker::Entry> self) {
            return [observer, due, self] {
                if (engine::Time::time() + kTimeSlack < due) {
                    engine::Runtime::WakeWithin(due - engine::Time::time());
                    return;
                }
                MarkRemoved(self);
                observer.OnNext(0);
                observer.OnCompleted();
            };
        });
    });
}

Observable<std::int64_t> Interval(float seconds) {
    const double period = seconds > 0 ? seconds : 0.0;
    return Observable<std::int64_t>([period](const Observer<std::int64_t>& observer) {
        auto due = std::make_shared<double>(engine::Time::time() + period);
        auto count = std::make_shared<std::int64_t>(0);
        return AddTick([observer, period, due, count](std::weak_ptr<FrameTicker::Entry>) {
            return [observer, period, due, count] {
                const double now = engine::Time::time();
                if (now + kTimeSlack < *due) {
                    engine::Runtime::WakeWithin(*due - now);
                    return;
                }
                *due += period;
                if (*due <= now) *due = now + period;  // no backlog after a long frame
                observer.OnNext((*count)++);
                engine::Runtime::WakeWithin(*due - now);
            };
        });
    });
}

Observable<std::int64_t> EveryUpdate() {
    return Observable<std::int64_t>([](const Observer<std::int64_t>& observer) {
        auto count = std::make_shared<std::int64_t>(0);
        return AddTick([observer, count](std::weak_ptr<FrameTicker::Entry>) {
            return [observer, count] { observer.OnNext((*count)++); };
        });
    });
}

namespace detail {

Disposable StartStreamRoutine(engine::Routine routine, const std::shared_ptr<RoutineRun>& run,
                              engine::Component* owner) {
    engine::Runtime& runtime = engine::Runtime::Current();
    run->handle = owner ? runtime.StartRoutine(owner, std::move(routine)) : runtime.StartRoutine(std::move(routine));
    if (!run->handle.valid()) run->gone = true;  // refused (inactive owner): nothing to stop later
    engine::Runtime* where = &runtime;
    return Disposable([run, where] {
        // `gone` is set by the routine's own frame, so a routine that ended, was stopped by its
        // owner or died with its runtime is never looked up again.
        if (run->gone) return;
        run->gone = true;
        where->StopRoutine(run->handle);
    });
}

}  // namespace detail

Observable<Unit> FromCoroutine(std::function<engine::Routine()> factory, engine::Component* owner) {
    auto shared = std::make_shared<const std::function<engine::Routine()>>(std::move(factory));
    return Observable<Unit>([shared, owner](const Observer<Unit>& observer) {
        auto run = std::make_shared<detail::RoutineRun>();
        return detail::StartStreamRoutine(RunUnit(shared, observer, run), run, owner);
    });
}

}  // namespace rx
