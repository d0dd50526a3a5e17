/*
 * Replaces a file by writing a sibling temporary file and renaming it over the target, with each
 * low-level step first put to an optional fault hook. Write resets a per-thread error number, runs
 * WriteSteps, and hands that number to the caller if a step failed. The failure helpers fill both
 * the message and the number and return false, so a failing step can return their result directly.
 * The hook and its errno are shared by all threads and are set together.
 */
#include "platform/engine/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::function<bool(const char*)>& FaultHook() {
    static std::function<bool(const char*)> hook;
    return hook;
}

int& InjectedErrno() {
    static int err = 0;
    return err;
}

// No hook means every step is allowed. With one, it is asked anew at each step, so it can count
// calls and fail a chosen one.
bool Allowed(const char* step) { return !FaultHook() || FaultHook()(step); }

// Per thread, so writes running at the same time don't overwrite each other's cause.
thread_local int lastErrno = 0;

bool Fail(std::string* error, const std::string& what, int err) {
    if (error) *error = what + ": " + (err ? std::strerror(err) : "injected failure");
    lastErrno = err;
    return false;
}

// A step the fault hook failed: reported with the errno the test chose.
bool FailInjected(std::string* error, const std::string& what) {
    const int err = InjectedErrno();
    if (error) *error = what + ": " + (err ? std::strerror(err) : "injected failure");
    lastErrno = err;
    return false;
}

}  // namespace

std::filesystem::path AtomicFile::FreeAsideName(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path aside = file;
    aside += ".corrupt";
    // If save.corrupt and save.corrupt.1 exist, the result is save.corrupt.2. Nothing is created
    // here, so the name is free only until someone takes it. An error from exists() counts as "not
    // there" and ends the loop.
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
        aside = file;
        aside += ".corrupt." + std::to_string(n);
    }
    return aside;
}

void AtomicFile::SetFaultHook(std::function<bool(const char*)> hook, int injectedErrno) {
    FaultHook() = std::move(hook);
    InjectedErrno() = injectedErrno;
}

bool AtomicFile::Write(const std::filesystem::path& target, std::string_view bytes, std::string* error,
                       int* errorNumber) {
    lastErrno = 0;
    bool ok = WriteSteps(target, bytes, error);
    if (errorNumber) *errorNumber = ok ? 0 : lastErrno;
    return ok;
}

bool AtomicFile::WriteSteps(const std::filesystem::path& target, std::string_view bytes, std::string* error) {
    // A bare file name has an empty parent path; "." gives the directory fsync something to open.
    std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
    std::filesystem::path temp = target;
    // A sibling stays on the target's filesystem, which rename needs. The name is fixed, so a
    // leftover from a crash is truncated and reused, and two writes of one target must not
    // overlap.
    temp += ".tmp";

    const bool mayOpen = Allowed("open");
    int fd = mayOpen ? ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    if (fd < 0) {
        return mayOpen ? Fail(error, "cannot create " + temp.string(), errno)
                       : FailInjected(error, "cannot create " + temp.string());
    }
    std::size_t written = 0;
    // write() may take only part: of 10 bytes it may accept 4, and the next pass offers the other
    // 6. Empty input skips the loop and gives an empty file.
    while (written < bytes.size()) {
        if (!Allowed("write")) {
            ::close(fd);
            ::unlink(temp.c_str());
            return FailInjected(error, "cannot write " + temp.string());
        }
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, since close and unlink may change errno.
            int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return Fail(error, "cannot write " + temp.string(), err);
        }
        written += static_cast<std::size_t>(n);
    }
    const bool maySync = Allowed("fsync");
    // The data must be on disk before the rename; otherwise a crash could leave the target's name
    // on a file with missing content.
    if (!maySync || ::fsync(fd) != 0) {
        int err = maySync ? errno : InjectedErrno();
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, "cannot flush " + temp.string(), err);
    }
    ::close(fd);
    const bool mayRename = Allowed("rename");
    if (!mayRename || ::rename(temp.c_str(), target.c_str()) != 0) {
        int err = mayRename ? errno : InjectedErrno();
        ::unlink(temp.c_str());
        return Fail(error, "cannot replace " + target.string(), err);
    }
    // The rename is only durable once the directory entry is.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A directory that cannot be opened is passed over, and the write still counts as done.
    if (dfd >= 0) {
        const bool mayDirSync = Allowed("dirsync");
        bool synced = mayDirSync && ::fsync(dfd) == 0;
        int err = mayDirSync ? errno : InjectedErrno();
        ::close(dfd);
        if (!synced) return Fail(error, "cannot flush directory " + dir.string(), err);
    }
    return true;
}

}  // namespace engine
