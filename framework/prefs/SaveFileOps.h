#pragma once
// The file system and the backup slot that the save model goes through. The default forwards
// to POSIX and to the player preferences; tests override single operations to make them fail,
// and benchmarks to leave out the flushes.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace com::quennel::lumora {

class SaveFileOps {
public:
    virtual ~SaveFileOps() = default;

    // The shared instance that does the real work.
    static std::shared_ptr<SaveFileOps> Default();

    // False when nothing is there; throws std::system_error when the answer is unknown (a
    // directory on the way cannot be searched).
    virtual bool Exists(const std::filesystem::path& path);
    // The whole file; throws std::system_error when it cannot be read.
    virtual std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path);
    virtual void CreateDirectories(const std::filesystem::path& dir);

    // The player-preference text under `key`, or `fallback` when there is none.
    virtual std::string ReadBackup(const std::string& key, const std::string& fallback);
    virtual void StoreBackup(const std::string& key, const std::string& text);
    // Writes the player preferences to storage; false when that failed.
    virtual bool FlushBackup();

    // POSIX primitives: -1 and errno on failure.
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Write(int fd, const void* data, std::size_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);

    // Puts `bytes` at `path` so that a crash leaves the old file or the new one, never a mix:
    // a temporary file next to it, fsync, rename over the old one, fsync of the directory.
    // Throws std::system_error naming the step that failed; the old file is then untouched
    // unless the rename already happened.
    void ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
};

}  // namespace com::quennel::lumora
