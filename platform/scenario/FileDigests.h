#pragma once
// SHA-256 digests of pack files, remembered for the life of the process so that a chapter start
// re-reads only what changed on disk since the pack was last checked. A digest is reused only for
// the same file (device and inode, so a pack moved into place by a rename keeps its digests and
// one replaced by a download or a copy has none) with the same size, modification time and
// status-change time. The status-change time cannot be set back by any program and moves with
// every write, so a file rewritten in place is read again even when its modification time was
// restored. A file whose times are not yet older than the clock's last tick when it is read is
// not remembered: a write in that same tick would leave every time as it was.
//
// Threads may look files up at once (a chapter start beside the check that runs from the game's
// start): a file is read by one thread at a time, and a look-up that finds another thread
// reading it waits for that digest instead of reading the file a second time.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace scenario {

class FileDigests {
public:
    struct Digest {
        std::uint64_t size = 0;
        std::string sha256;  // lower-case hex; empty when the size was not the one asked for
    };
    enum class Error { None, Missing, Unreadable };

    // The size and SHA-256 of the regular file `file`. With `onlyIfSize`, a file of another size
    // is not read. Nothing, with `error` set, when there is no such file or it cannot be read.
    static std::optional<Digest> Of(const std::filesystem::path& file,
                                    std::optional<std::uint64_t> onlyIfSize = {},
                                    Error* error = nullptr);

    // For a thread that checks files before they are needed: takes the digest of `file` when it
    // has `size` bytes, unless one is remembered already or another thread is reading the file
    // (its digest then serves the next look-up, so this one moves on). Gives up between two
    // chunks once `stop` is set, remembering nothing of that file.
    static void Prefetch(const std::filesystem::path& file, std::uint64_t size,
                         const std::atomic<bool>& stop);

    // What a thread is about to do for a look-up: read the file, or wait for the thread reading
    // it. Called on that thread, outside every lock held here; for tests that count or pace the
    // reading. One observer at a time; empty to remove it.
    enum class Event { Reading, Waiting };
    using Observer = std::function<void(Event, const std::filesystem::path&)>;
    static void Observe(Observer observer);

    // Drops every remembered digest: the next look-ups read their files again.
    static void Forget();
};

}  // namespace scenario
