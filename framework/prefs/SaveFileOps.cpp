/*
 * Reads, checks and replaces files for a save store and hands a text backup to the player
 * preferences. Every primitive that ReplaceFile uses is a virtual call, so an override reaches
 * each of its steps, while ReadAll and the directory calls go straight to the system. System
 * failures leave as std::system_error with the path in the message, except in the primitives,
 * which report through errno, and FlushBackup, which returns false.
 */
#include "framework/prefs/SaveFileOps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/engine/PlayerPrefs.h"

namespace com::quennel::lumora {
namespace {

// The error number comes in as a value because building the message, or a cleanup call before it,
// may change errno.
[[noreturn]] void ThrowErrno(int error, const std::string& what, const std::filesystem::path& path) {
    throw std::system_error(error, std::generic_category(), what + " " + path.string());
}

}  // namespace

std::shared_ptr<SaveFileOps> SaveFileOps::Default() {
    static const auto instance = std::make_shared<SaveFileOps>();
    return instance;
}

bool SaveFileOps::Exists(const std::filesystem::path& path) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    // A missing file, or a plain file where a directory was expected on the way, counts as "not
    // there".
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
        throw std::system_error(ec, "cannot look for " + path.string());
    }
    return std::filesystem::exists(status);
}

std::vector<std::uint8_t> SaveFileOps::ReadAll(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ThrowErrno(errno, "cannot open", path);
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[16384];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        // errno is saved before the close, which may overwrite it; an interrupted read is simply
        // repeated.
        if (got < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            ThrowErrno(error, "cannot read", path);
        }
        // Zero bytes means end of file, so no size is asked for beforehand and an empty file gives
        // an empty vector.
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    return bytes;
}

void SaveFileOps::CreateDirectories(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw std::system_error(ec, "cannot create the directory " + dir.string());
}

std::string SaveFileOps::ReadBackup(const std::string& key, const std::string& fallback) {
    return engine::PlayerPrefs::GetString(key, fallback);
}

void SaveFileOps::StoreBackup(const std::string& key, const std::string& text) {
    engine::PlayerPrefs::SetString(key, text);
}

bool SaveFileOps::FlushBackup() { return engine::PlayerPrefs::Save(); }

int SaveFileOps::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t SaveFileOps::Write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int SaveFileOps::Fsync(int fd) { return ::fsync(fd); }
int SaveFileOps::Close(int fd) { return ::close(fd); }
int SaveFileOps::Rename(const char* from, const char* to) { return ::rename(from, to); }
int SaveFileOps::Unlink(const char* path) { return ::unlink(path); }

void SaveFileOps::ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    // The suffix goes on the full name, "a.sav" becoming "a.sav.tmp", which keeps both files in
    // one directory as an atomic rename needs. The name is fixed, so two replacements of one path
    // must not overlap.
    std::filesystem::path temp = path;
    temp += ".tmp";
    int fd = Open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) ThrowErrno(errno, "cannot create", temp);

    // Callers pass errno as an argument, so it is read before Close and Unlink can change it.
    auto fail = [&](int error, const std::string& what) {
        if (fd >= 0) Close(fd);
        Unlink(temp.c_str());  // best effort: a stale temporary is overwritten by the next save
        ThrowErrno(error, what, temp);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part: if 4096 of 10000 bytes go out, the next round offers 5904
        // from offset 4096.
        ssize_t wrote = Write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        // A result of zero sets no errno, so ENOSPC stands in for it.
        if (wrote <= 0) fail(wrote < 0 ? errno : ENOSPC, "cannot write");
        done += static_cast<std::size_t>(wrote);
    }
    // Must come before the rename, or a crash could leave the new name on data that never reached
    // the disk.
    if (Fsync(fd) != 0) fail(errno, "cannot flush");
    int closed = Close(fd);
    // Cleared even when the close failed, so that fail does not close a number that may already
    // belong to another file.
    fd = -1;
    if (closed != 0) fail(errno, "cannot close");
    if (Rename(temp.c_str(), path.c_str()) != 0) fail(errno, "cannot move into place");

    // The rename is only durable once the directory entry is.
    std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
    int dirFd = Open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd < 0) ThrowErrno(errno, "cannot open the directory", dir);
    if (Fsync(dirFd) != 0) {
        int error = errno;
        Close(dirFd);
        ThrowErrno(error, "cannot flush the directory", dir);
    }
    Close(dirFd);
}

}  // namespace com::quennel::lumora
