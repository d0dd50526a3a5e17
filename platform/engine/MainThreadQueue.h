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
};

}  // namespace engine
