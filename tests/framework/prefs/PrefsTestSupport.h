#pragma once
// Shared by the store's tests: a fresh data directory per test (player preferences loaded from
// it), and file operations that fail on request.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/prefs/SaveFileOps.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"

namespace com::quennel::lumora::testing_support {

// A data directory of its own for the running test, removed afterwards.
class ScratchDataDir {
public:
    ScratchDataDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        root_ = std::filesystem::temp_directory_path() / ("velmira-xprefs-" + std::to_string(::getpid())) / name;
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        engine::Application::persistentDataPath(root_);
        engine::PlayerPrefs::Load(root_);
    }
    ~ScratchDataDir() {
        engine::PlayerPrefs::Load({});
        engine::Application::persistentDataPath({});
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;

    const std::filesystem::path& path() const { return root_; }
    std::filesystem::path files() const { return root_ / "files"; }

    // A later run: the player preferences as they are on disk.
    void ReloadPlayerPrefs() const { engine::PlayerPrefs::Load(root_); }

private:
    std::filesystem::path root_;
};

inline std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Real operations, except that the failAt-th state-changing one (1-based: directory creation,
// backup store and flush, open, write, fsync, close, rename) fails with EIO. Writes are cut into
// small pieces so callers must cope with short writes.
class FaultyOps : public SaveFileOps {
public:
    int failAt = 0;  // 0: never
    int calls = 0;
    int backupStores = 0;
    int fileOpens = 0;

    void CreateDirectories(const std::filesystem::path& dir) override {
        if (Fails()) throw std::system_error(EIO, std::generic_category(), "injected: create directory");
        SaveFileOps::CreateDirectories(dir);
    }
    void StoreBackup(const std::string& key, const std::string& text) override {
        ++backupStores;
        if (Fails()) throw std::system_error(EIO, std::generic_category(), "injected: store backup");
        SaveFileOps::StoreBackup(key, text);
    }
    bool FlushBackup() override { return !Fails() && SaveFileOps::FlushBackup(); }
    int Open(const char* path, int flags, mode_t mode) override {
        ++fileOpens;
        return Fails() ? Error() : SaveFileOps::Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* data, std::size_t size) override {
        return Fails() ? Error() : SaveFileOps::Write(fd, data, std::min<std::size_t>(size, 64));
    }
    int Fsync(int fd) override { return Fails() ? Error() : SaveFileOps::Fsync(fd); }
    int Close(int fd) override {
        // A failed close still releases the descriptor.
        if (Fails()) {
            SaveFileOps::Close(fd);
            return Error();
        }
        return SaveFileOps::Close(fd);
    }
    int Rename(const char* from, const char* to) override {
        return Fails() ? Error() : SaveFileOps::Rename(from, to);
    }

private:
    bool Fails() { return ++calls == failAt; }
    static int Error() {
        errno = EIO;
        return -1;
    }
};

}  // namespace com::quennel::lumora::testing_support
