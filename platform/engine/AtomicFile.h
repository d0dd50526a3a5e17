#pragma once
// Crash-safe file replacement: write a temporary file next to the target, flush and fsync it,
// rename it over the target, fsync the directory. A crash leaves the old file or the new one.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
public:
    // False with `error` filled when any step failed; the target is then untouched.
    // `errorNumber` gets the errno of the failed step (0 for an injected failure).
    static bool Write(const std::filesystem::path& target, std::string_view bytes, std::string* error = nullptr,
                      int* errorNumber = nullptr);

    // Where a damaged copy of `file` is kept: the first of file.corrupt, file.corrupt.1, … that
    // does not exist yet, so no earlier copy is ever overwritten.
    static std::filesystem::path FreeAsideName(const std::filesystem::path& file);

    // Tests make the N-th low-level write or sync fail to check that nothing half-written remains.
    // The hook gets the step name ("open", "write", "fsync", "rename", "dirsync") and returns
    // false to fail it. Empty function: no injection.
    // An injected failure reports `injectedErrno` as its cause (ENOSPC for a full disk, say).
    static void SetFaultHook(std::function<bool(const char* step)> hook, int injectedErrno = 0);

private:
    static bool WriteSteps(const std::filesystem::path& target, std::string_view bytes, std::string* error);
};

}  // namespace engine
