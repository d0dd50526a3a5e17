#include "platform/engine/BackgroundWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/SaveHealth.h"

namespace engine {

BackgroundWriter::BackgroundWriter() {
    // The log and the save health outlive every writer (statics die in reverse order of making),
    // so a flush at exit can still report.
    (void)Debug::LineCount();
    (void)SaveHealth::Current();
    worker_ = std::thread([this] { Work(); });
}

BackgroundWriter::~BackgroundWriter() {
    Flush();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

BackgroundWriter& BackgroundWriter::Shared() {
    static BackgroundWriter writer;
    return writer;
}

void BackgroundWriter::Replace(const std::filesystem::path& file, std::string bytes) {
    Enqueue({Kind::Replace, file, std::move(bytes)});
}
void BackgroundWriter::Append(const std::filesystem::path& file, std::string bytes) {
    Enqueue({Kind::Append, file, std::move(bytes)});
}
void BackgroundWriter::Remove(const std::filesystem::path& file) { Enqueue({Kind::Remove, file, {}}); }
void BackgroundWriter::Truncate(const std::filesystem::path& file) { Enqueue({Kind::Truncate, file, {}}); }

void BackgroundWriter::Enqueue(Op op) {
    {
        std::lock_guard lock(mutex_);
        // Only the last waiting operation may absorb the new one: anything earlier would change
        // the order in which the files reach the disk.
        if (!queue_.empty()) {
            Op& last = queue_.back();
            if (last.file == op.file && last.kind == op.kind) {
                if (op.kind == Kind::Replace) {
                    last.bytes = std::move(op.bytes);
                    return;
                }
                if (op.kind == Kind::Append) {
                    last.bytes += op.bytes;
                    return;
                }
            }
        }
        // A replacement of a file that waits to be replaced, with only other files' work between,
        // makes the waiting one pointless.
        if (op.kind == Kind::Replace) {
            for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) {
                if (it->file != op.file) continue;
                if (it->kind == Kind::Replace) {
                    queue_.erase(std::next(it).base());
                }
                break;
            }
        }
        queue_.push_back(std::move(op));
    }
    changed_.notify_all();
}

void BackgroundWriter::Flush() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::size_t BackgroundWriter::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + (busy_ ? 1 : 0);
}

void BackgroundWriter::Work() {
    for (;;) {
        Op op;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing left
            op = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
        }
        Run(op);
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        changed_.notify_all();
    }
}

void BackgroundWriter::Run(const Op& op) {
    std::error_code ec;
    std::filesystem::create_directories(op.file.parent_path(), ec);
    std::string error;
    int err = 0;
    bool ok = true;
    switch (op.kind) {
        case Kind::Replace: ok = AtomicFile::Write(op.file, op.bytes, &error, &err); break;
        case Kind::Append:
        case Kind::Truncate: {
            const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (op.kind == Kind::Append ? O_APPEND : O_TRUNC);
            int fd = ::open(op.file.c_str(), flags, 0644);
            ok = fd >= 0;
            std::size_t written = 0;
            while (ok && written < op.bytes.size()) {
                ssize_t n = ::write(fd, op.bytes.data() + written, op.bytes.size() - written);
                if (n < 0 && errno == EINTR) continue;
                ok = n >= 0;
                if (ok) written += static_cast<std::size_t>(n);
            }
            ok = ok && ::fsync(fd) == 0;
            if (!ok) {
                err = errno;
                error = "cannot write " + op.file.string() + ": " + std::strerror(err);
            }
            if (fd >= 0) ::close(fd);
            break;
        }
        case Kind::Remove: std::filesystem::remove(op.file, ec); break;
    }
    if (op.kind == Kind::Remove) return;
    if (ok) {
        SaveHealth::ReportSuccess();
    } else {
        Debug::LogError("[BackgroundWriter] " + error);
        SaveHealth::ReportFailure(err, error);
        // A resting window loop wakes for the posted work, so the player hears of it at once.
        MainThreadQueue::Post([] {});
    }
}

}  // namespace engine
