#pragma once
// Writes files off the main thread: a page of the story must not wait for fsync. One worker runs
// the operations in the order they were asked for, one at a time. A replacement still waiting in
// the queue is overwritten by a newer one for the same file (the newest state wins) and
// appends waiting for the same file are joined, so a burst of pages costs one write. Flush()
// blocks until everything asked for so far is on disk; the owners call it on pause, at quit and
// when their scene goes.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class BackgroundWriter {
public:
    BackgroundWriter();
    ~BackgroundWriter();  // flushes
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Replaces the file atomically (temporary file, fsync, rename, directory fsync).
    void Replace(const std::filesystem::path& file, std::string bytes);
    // Appends to the file and fsyncs it; the file is created when missing.
    void Append(const std::filesystem::path& file, std::string bytes);
    void Remove(const std::filesystem::path& file);
    // Empties the file (after its content went elsewhere).
    void Truncate(const std::filesystem::path& file);

    void Flush();
    // Operations waiting or running.
    std::size_t Pending() const;

    // The writer every story engine shares.
    static BackgroundWriter& Shared();

private:
    enum class Kind { Replace, Append, Remove, Truncate };
    struct Op {
        Kind kind;
        std::filesystem::path file;
        std::string bytes;
    };
    void Work();
    void Enqueue(Op op);
    static void Run(const Op& op);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Op> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
