#pragma once
// Work posted from other threads (HTTP completions, task continuations) to run on the main thread
// at the start of the next frame.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    // Safe from any thread.
    static void Post(std::function<void()> work);
    // Runs everything posted so far, in posting order; called by the frame loop.
    static void Drain();
    static std::size_t Pending();
    // Called after each Post, on the posting thread, so that a frame loop waiting for events
    // wakes up for the work; must be safe from any thread. Empty: none.
    static void SetWaker(std::function<void()> waker);
};

}  // namespace engine
