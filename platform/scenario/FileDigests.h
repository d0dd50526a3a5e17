#pragma once
// SHA-256 digests of pack files, remembered for the life of the process so that a chapter start
// re-reads only what changed on disk since the pack was last checked. A digest is reused only for
// the same file (device and inode, so a pack moved into place by a rename keeps its digests and
// one replaced by a download or a copy has none) with the same size, modification time and
// status-change time. The status-change time cannot be set back by any program and moves with
// every write, so a file rewritten in place is read again even when its modification time was
// restored. A file whose times are not yet older than the clock's last tick when it is read is
// not remembered: a write in that same tick would leave every time as it was.

#include <cstdint>
#include <filesystem>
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

    // Drops every remembered digest: the next look-ups read their files again.
    static void Forget();
};

}  // namespace scenario
