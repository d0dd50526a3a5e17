/*
 * Passes control between nested coroutines and the frame loop. Awaiting a child links it to its
 * parent and to the shared task, then switches straight to it; when it ends, its final awaiter
 * switches back. The task's leaf follows the innermost coroutine, the one the loop must resume,
 * and a wait stores its condition in the task for the loop to test.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Time.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& promise = h.promise();
    if (promise.continuation) {
        if (promise.task) promise.task->leaf = promise.continuation;
        return promise.continuation;
    }
    // A top-level routine has no continuation, so control returns to whoever called resume().
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    auto& childPromise = child.handle().promise();
    childPromise.task = parent.promise().task;
    childPromise.continuation = parent;
    if (childPromise.task) childPromise.task->leaf = child.handle();
    return child.handle();
}

void Routine::Awaiter::await_resume() {
    // The child's exception was parked in its promise; rethrown here, the parent can catch it.
    if (child.valid() && child.handle().promise().error) {
        std::rethrow_exception(child.handle().promise().error);
    }
}

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineTask* task = h.promise().task;
    if (!task) return;
    task->wait = wait;
    task->waitFrame = Time::frameCount();
    task->leaf = h;
}

WaitAwaiter NextFrame() { return {{WaitKind::NextFrame, 0, {}}}; }
WaitAwaiter EndOfFrame() { return {{WaitKind::EndOfFrame, 0, {}}}; }
WaitAwaiter Seconds(float seconds) { return {{WaitKind::Seconds, Time::time() + seconds, {}}}; }
WaitAwaiter SecondsRealtime(float seconds) {
    return {{WaitKind::SecondsRealtime, Time::realtimeSinceStartup() + seconds, {}}};
}
WaitAwaiter Until(std::function<bool()> predicate) { return {{WaitKind::Until, 0, std::move(predicate)}}; }
WaitAwaiter While(std::function<bool()> predicate) { return {{WaitKind::While, 0, std::move(predicate)}}; }

}  // namespace engine
