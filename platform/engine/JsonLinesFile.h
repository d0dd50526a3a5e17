#pragma once
// An append-only file of JSON records, one a line, stamped with the wall-clock time: the trace
// that the desktop stand-ins of outside services (analytics, trackers) leave for a user to read.
// Safe to append from any thread; a write failure is logged once, not on every record.

#include <filesystem>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class JsonLinesFile {
public:
    // `logTag` prefixes the failure line ("[TapDB] cannot write ...").
    JsonLinesFile(std::filesystem::path file, std::string logTag);

    const std::filesystem::path& file() const { return file_; }
    // Adds "time" (milliseconds since the epoch) and appends the record; creates the folder.
    void Append(nlohmann::json record);

private:
    std::filesystem::path file_;
    std::string logTag_;
    std::mutex mutex_;
    bool failing_ = false;
};

}  // namespace engine
