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

bool Allowed(const char* step) { return !FaultHook() || FaultHook()(step); }

bool Fail(std::string* error, const std::string& what, int err) {
    if (error) *error = what + ": " + (err ? std::strerror(err) : "injected failure");
    return false;
}

}  // namespace

void AtomicFile::SetFaultHook(std::function<bool(const char*)> hook) { FaultHook() = std::move(hook); }

bool AtomicFile::Write(const std::filesystem::path& target, std::string_view bytes, std::string* error) {
    std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
    std::filesystem::path temp = target;
    temp += ".tmp";

    int fd = Allowed("open") ? ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    if (fd < 0) return Fail(error, "cannot create " + temp.string(), fd < 0 && errno ? errno : 0);
    std::size_t written = 0;
    while (written < bytes.size()) {
        if (!Allowed("write")) {
            ::close(fd);
            ::unlink(temp.c_str());
            return Fail(error, "cannot write " + temp.string(), 0);
        }
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return Fail(error, "cannot write " + temp.string(), err);
        }
        written += static_cast<std::size_t>(n);
    }
    if (!Allowed("fsync") || ::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, "cannot flush " + temp.string(), err);
    }
    ::close(fd);
    if (!Allowed("rename") || ::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return Fail(error, "cannot replace " + target.string(), err);
    }
    // The rename is only durable once the directory entry is.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        bool synced = Allowed("dirsync") && ::fsync(dfd) == 0;
        int err = errno;
        ::close(dfd);
        if (!synced) return Fail(error, "cannot flush directory " + dir.string(), err);
    }
    return true;
}

}  // namespace engine
