/*
 * Holds work under one lock until Drain runs it on the calling thread.
 */
#include "platform/engine/MainThreadQueue.h"

#include "platform/engine/Runtime.h"

namespace engine {
namespace {
std::mutex queueMutex;
std::vector<std::function<void()>> queue;
std::function<void()> waker;
}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    std::function<void()> wake;
    {
        std::lock_guard lock(queueMutex);
        queue.push_back(std::move(work));
        // Copied under the lock but called after it is released, so a waker may itself use the
        // queue without deadlock.
        wake = waker;
    }
    if (wake) wake();
}

void MainThreadQueue::SetWaker(std::function<void()> w) {
    std::lock_guard lock(queueMutex);
    waker = std::move(w);
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex);
        // Work posted while the batch runs lands in the emptied queue and waits for the next
        // Drain.
        batch.swap(queue);
    }
    for (auto& work : batch) Runtime::Guarded("main-thread work", work);
}

std::size_t MainThreadQueue::Pending() {
    std::lock_guard lock(queueMutex);
    return queue.size();
}

}  // namespace engine
