#include "platform/scenario/FileDigests.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <unordered_map>

#include "platform/scenario/Sha256.h"

namespace scenario {
namespace {

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

struct FileIdHash {
    std::size_t operator()(const FileId& id) const {
        return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(id.ino) *
                                              0x9e3779b97f4a7c15ull ^
                                          static_cast<std::uint64_t>(id.dev));
    }
};

std::int64_t Nanoseconds(const timespec& t) {
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

struct Seen {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;
    std::string sha256;

    static Seen Of(const struct stat& st) {
        return {static_cast<std::uint64_t>(st.st_size),
                Nanoseconds(st.st_mtim),
                Nanoseconds(st.st_ctim),
                {}};
    }
    bool SameFileState(const Seen& o) const {
        return size == o.size && modified == o.modified && changed == o.changed;
    }
};

// A pack has a few thousand files; past this many the record is dropped whole rather than let
// packs downloaded over the months pile up in it.
constexpr std::size_t kMaxRemembered = 1 << 16;

std::mutex mutex;
std::unordered_map<FileId, Seen, FileIdHash> remembered;

// Whether a later write is sure to move the file's times away from `seen`. The kernel stamps
// files from its coarse clock: a write in the tick that stamped them last would stamp them the
// same. File systems that keep whole seconds only (no nanoseconds in either time) get two
// seconds, the coarsest any of them keeps.
bool SettledBefore(const Seen& seen, std::int64_t readStarted) {
    const bool wholeSeconds =
        seen.modified % 1'000'000'000 == 0 && seen.changed % 1'000'000'000 == 0;
    const std::int64_t margin = wholeSeconds ? 2'000'000'000 : 0;
    return seen.modified + margin < readStarted && seen.changed + margin < readStarted;
}

std::int64_t CoarseNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return Nanoseconds(now);
}

}  // namespace

std::optional<FileDigests::Digest> FileDigests::Of(const std::filesystem::path& file,
                                                   std::optional<std::uint64_t> onlyIfSize,
                                                   Error* error) {
    auto fail = [error](Error e) -> std::optional<Digest> {
        if (error) *error = e;
        return std::nullopt;
    };
    if (error) *error = Error::None;
    // Taken before the file's times are read: a write after this instant stamps a later time.
    const std::int64_t readStarted = CoarseNow();
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno == ENOENT || errno == ENOTDIR ? Error::Missing : Error::Unreadable);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(Error::Missing);
    }
    const FileId id{st.st_dev, st.st_ino};
    Seen now = Seen::Of(st);
    if (onlyIfSize && *onlyIfSize != now.size) {
        ::close(fd);
        return Digest{now.size, {}};
    }
    {
        std::lock_guard lock(mutex);
        auto it = remembered.find(id);
        if (it != remembered.end()) {
            if (it->second.SameFileState(now)) {
                ::close(fd);
                return Digest{now.size, it->second.sha256};
            }
            remembered.erase(it);
        }
    }
    auto hex = Sha256::DescriptorHex(fd);
    ::close(fd);
    if (!hex) return fail(Error::Unreadable);
    if (SettledBefore(now, readStarted)) {
        now.sha256 = *hex;
        std::lock_guard lock(mutex);
        if (remembered.size() >= kMaxRemembered) remembered.clear();
        remembered[id] = std::move(now);
    }
    return Digest{static_cast<std::uint64_t>(st.st_size), std::move(*hex)};
}

void FileDigests::Forget() {
    std::lock_guard lock(mutex);
    remembered.clear();
}

}  // namespace scenario
