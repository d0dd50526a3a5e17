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
    static bool Write(const std::filesystem::path& target, std::string_view bytes, std::string* error = nullptr);

    // Tests make the N-th low-level write or sync fail to check that nothing half-written remains.
    // The hook gets the step name ("open", "write", "fsync", "rename", "dirsync") and returns
    // false to fail it. Empty function: no injection.
    static void SetFaultHook(std::function<bool(const char* step)> hook);
};

}  // namespace engine
