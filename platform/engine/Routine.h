#pragma once
// Routines: C++20 coroutines resumed by the frame loop.
//
//   Routine Blink(Image* image) {
//       co_await Seconds(0.5f);           // game time, scaled by Time::timeScale
//       co_await Until([&] { return ready; });
//       co_await Other();                 // runs Other now and waits until it ends
//   }
//   component->StartCoroutine(Blink(image));
//
// A routine runs at once up to its first suspension; the loop resumes it in the routine phase of
// a later frame (end-of-frame waits in the end-of-frame phase). It stops when its owner's object
// is destroyed or deactivated, or on StopCoroutine/StopAllCoroutines. An exception thrown by a
// step ends the routine and is logged with the owner's name.

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, SecondsRealtime, Until, While };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;                 // Seconds: Time::time, SecondsRealtime: realtime
    std::function<bool()> predicate;  // Until: resume when true; While: resume when false
};

struct RoutineTask;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // Any object with a keepWaiting() predicate is a custom wait.
        template <class W>
            requires requires(W& w) {
                { w.keepWaiting() } -> std::convertible_to<bool>;
            }
        auto await_transform(W& wait);
        template <class W>
            requires requires(W& w) {
                { w.keepWaiting() } -> std::convertible_to<bool>;
            }
        auto await_transform(W&& wait);
        template <class A>
        A&& await_transform(A&& awaitable) {
            return std::forward<A>(awaitable);
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // Awaiting a routine starts it at once and resumes the awaiting one when it ends.
    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

struct Routine::Awaiter {
    Routine child;
    bool await_ready() const noexcept { return child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();
};
inline Routine::Awaiter Routine::operator co_await() && { return Awaiter{std::move(*this)}; }

// One running top-level routine as the loop sees it.
struct RoutineTask {
    int id = 0;
    Component* owner = nullptr;  // nullptr for routines owned by the runtime itself
    Routine root;
    std::coroutine_handle<> leaf;  // the innermost routine, the one to resume
    RoutineWait wait;
    int waitFrame = 0;  // frame in which the wait began; no wait ends before the next frame
    bool stopped = false;
    bool running = false;
    std::function<void()> onFinished;  // runs once when the routine ends normally
};

// Handle returned by StartCoroutine, used to stop it again.
struct Coroutine {
    int id = 0;
    bool valid() const { return id != 0; }
};

// Awaitables. Each suspends for at least one frame.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

WaitAwaiter NextFrame();
WaitAwaiter EndOfFrame();
WaitAwaiter Seconds(float seconds);
WaitAwaiter SecondsRealtime(float seconds);
WaitAwaiter Until(std::function<bool()> predicate);
WaitAwaiter While(std::function<bool()> predicate);

template <class W>
    requires requires(W& w) {
        { w.keepWaiting() } -> std::convertible_to<bool>;
    }
auto Routine::promise_type::await_transform(W& wait) {
    // An lvalue wait lives in the routine's frame for as long as the routine waits on it.
    W* target = &wait;
    return While([target] { return static_cast<bool>(target->keepWaiting()); });
}

template <class W>
    requires requires(W& w) {
        { w.keepWaiting() } -> std::convertible_to<bool>;
    }
auto Routine::promise_type::await_transform(W&& wait) {
    auto held = std::make_shared<std::decay_t<W>>(std::move(wait));
    return While([held] { return static_cast<bool>(held->keepWaiting()); });
}

}  // namespace engine
