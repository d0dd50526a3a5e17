#pragma once
// A worker thread of a client library: runs the jobs handed to it one after the other. The
// destructor lets the queued jobs finish and joins, so no job outlives the client that owns it.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace firebase {

class TaskThread {
public:
    TaskThread();
    ~TaskThread();
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    // Safe from any thread.
    void Run(std::function<void()> job);
    // Blocks until every job handed over so far has finished.
    void WaitIdle();
    // True when called from this worker.
    bool IsWorkerThread() const { return std::this_thread::get_id() == worker_.get_id(); }

private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;  // last: starts once everything above exists
};

}  // namespace firebase
