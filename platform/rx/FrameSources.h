#pragma once
// Streams driven by the frame loop: timers on scaled game time, a per-frame tick, and routines.
// All of them need a running engine::Runtime when subscribed (else std::logic_error) and deliver
// in the routine phase of the frame, the same phase in which waiting routines resume.
//
// None of them delivers in the frame in which it was subscribed: Timer(0) and EveryUpdate() first
// fire one frame later, as `co_await NextFrame()` would resume. Disposing before a delivery
// means it never happens. Time::timeScale(0) holds the timers (game time stands still).

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/Routine.h"
#include "platform/rx/Disposable.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Observer.h"
#include "platform/rx/Unit.h"

namespace engine {
class Component;
}

namespace rx {

// Emits 0 once `seconds` of game time have passed since the subscription, then ends.
// A negative duration counts as 0.
Observable<std::int64_t> Timer(float seconds);
// Emits 0, 1, 2 ... every `seconds` of game time, never more than once a frame; a late frame
// does not make up for missed ticks with a burst. Never ends on its own.
Observable<std::int64_t> Interval(float seconds);
// Emits 0, 1, 2 ... once per frame, starting the frame after the subscription. It watches the
// frames that run and asks for none: a frame loop with nothing else to do rests (timers ask for
// the frame they end in).
Observable<std::int64_t> EveryUpdate();

namespace detail {

// What the stream knows of the routine it started.
struct RoutineRun {
    engine::Coroutine handle;
    bool gone = false;  // the routine ended, was stopped, or died with its runtime
};

// Lives in the routine's frame: whichever way the frame goes, the run is marked gone, so disposing
// later never asks a runtime to stop a routine that is not there.
struct RoutineRunGuard {
    std::shared_ptr<RoutineRun> run;
    ~RoutineRunGuard() {
        if (run) run->gone = true;
    }
};

// Starts `routine` on the current runtime (on `owner` when given) and returns what stops it.
Disposable StartStreamRoutine(engine::Routine routine, const std::shared_ptr<RoutineRun>& run,
                              engine::Component* owner);

template <class T>
engine::Routine RunObserved(std::shared_ptr<const std::function<engine::Routine(Observer<T>)>> factory,
                            Observer<T> observer, std::shared_ptr<RoutineRun> run) {
    RoutineRunGuard guard{run};
    std::exception_ptr error;
    try {
        co_await (*factory)(observer);
    } catch (...) {
        error = std::current_exception();
    }
    run->gone = true;
    if (error) {
        observer.OnError(error);
    } else {
        observer.OnCompleted();
    }
}

}  // namespace detail

// Runs a routine made by `factory` for each subscription; emits one Unit and ends when the
// routine ends. An exception thrown by the routine ends the stream with that error. With an
// `owner`, the routine is that component's (it stops with the object, or with StopAllCoroutines,
// and the stream then never ends). Disposing stops the routine.
Observable<Unit> FromCoroutine(std::function<engine::Routine()> factory, engine::Component* owner = nullptr);

// As above, but the routine produces the values itself through the observer it is given; the
// stream ends when the routine ends (unless the routine ended it already).
//
//   rx::FromCoroutine<float>([](rx::Observer<float> o) -> engine::Routine {
//       for (int i = 1; i <= 3; ++i) { o.OnNext(i / 3.0f); co_await engine::EndOfFrame(); }
//   });
template <class T>
Observable<T> FromCoroutine(std::function<engine::Routine(Observer<T>)> factory, engine::Component* owner = nullptr) {
    // Shared with every running routine: a lambda coroutine's captures live in the factory, which
    // must outlive the routines it made even when the Observable itself is dropped.
    auto shared = std::make_shared<const std::function<engine::Routine(Observer<T>)>>(std::move(factory));
    return Observable<T>([shared, owner](const Observer<T>& observer) {
        auto run = std::make_shared<detail::RoutineRun>();
        return detail::StartStreamRoutine(detail::RunObserved<T>(shared, observer, run), run, owner);
    });
}

}  // namespace rx
