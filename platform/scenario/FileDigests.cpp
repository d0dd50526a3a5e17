#include "platform/scenario/FileDigests.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
// Files some thread is reading now; `readDone` is told each time one of them is finished with.
std::unordered_set<FileId, FileIdHash> reading;
std::condition_variable readDone;

std::mutex observerMutex;
std::shared_ptr<const FileDigests::Observer> observer;

void Tell(FileDigests::Event event, const std::filesystem::path& file) {
    std::shared_ptr<const FileDigests::Observer> o;
    {
        std::lock_guard lock(observerMutex);
        o = observer;
    }
    if (o && *o) (*o)(event, file);
}

// The claim of the thread that reads a file, given up however the reading ends.
struct ReadingClaim {
    FileId id;
    ~ReadingClaim() {
        {
            std::lock_guard lock(mutex);
            reading.erase(id);
        }
        readDone.notify_all();
    }
};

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

namespace {

enum class Busy { Wait, Skip };

// The look-up behind Of and Prefetch. With Busy::Skip, a file another thread is reading gives
// nothing and Error::None.
std::optional<FileDigests::Digest> Look(const std::filesystem::path& file,
                                        std::optional<std::uint64_t> onlyIfSize,
                                        FileDigests::Error* error, Busy busy,
                                        const std::atomic<bool>* stop) {
    using Digest = FileDigests::Digest;
    using Error = FileDigests::Error;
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
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail(Error::Missing);
    const FileId id{st.st_dev, st.st_ino};
    Seen now = Seen::Of(st);
    if (onlyIfSize && *onlyIfSize != now.size) return Digest{now.size, {}};
    {
        std::unique_lock lock(mutex);
        for (bool told = false;;) {
            auto it = remembered.find(id);
            if (it != remembered.end()) {
                if (it->second.SameFileState(now)) return Digest{now.size, it->second.sha256};
                remembered.erase(it);
            }
            if (!reading.contains(id)) break;
            if (busy == Busy::Skip) return std::nullopt;
            // The digest the other thread takes serves this look-up only when the file is as
            // this one found it, which the loop checks again once it is remembered.
            if (!told) {
                told = true;
                lock.unlock();
                Tell(FileDigests::Event::Waiting, file);
                lock.lock();
                continue;
            }
            readDone.wait(lock);
        }
        reading.insert(id);
    }
    ReadingClaim claim{id};
    Tell(FileDigests::Event::Reading, file);
    auto hex = Sha256::DescriptorHex(fd, stop);
    if (!hex) return fail(Error::Unreadable);
    if (SettledBefore(now, readStarted)) {
        now.sha256 = *hex;
        std::lock_guard lock(mutex);
        if (remembered.size() >= kMaxRemembered) remembered.clear();
        remembered[id] = std::move(now);
    }
    return Digest{static_cast<std::uint64_t>(st.st_size), std::move(*hex)};
}

}  // namespace

std::optional<FileDigests::Digest> FileDigests::Of(const std::filesystem::path& file,
                                                   std::optional<std::uint64_t> onlyIfSize,
                                                   Error* error) {
    return Look(file, onlyIfSize, error, Busy::Wait, nullptr);
}

void FileDigests::Prefetch(const std::filesystem::path& file, std::uint64_t size,
                           const std::atomic<bool>& stop) {
    if (!stop.load(std::memory_order_relaxed)) Look(file, size, nullptr, Busy::Skip, &stop);
}

void FileDigests::Observe(Observer o) {
    auto shared = o ? std::make_shared<const Observer>(std::move(o)) : nullptr;
    std::lock_guard lock(observerMutex);
    observer = std::move(shared);
}

void FileDigests::Forget() {
    std::lock_guard lock(mutex);
    remembered.clear();
}

}  // namespace scenario
