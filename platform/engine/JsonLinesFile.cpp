/*
 * Appends JSON records to a file as single lines, opening the file anew for each record. The text
 * is built before the lock is taken; the lock covers the file and the failure flag.
 */
#include "platform/engine/JsonLinesFile.h"

#include <chrono>
#include <fstream>
#include <system_error>

#include "platform/engine/Debug.h"

namespace engine {

JsonLinesFile::JsonLinesFile(std::filesystem::path file, std::string logTag)
    : file_(std::move(file)), logTag_(std::move(logTag)) {}

void JsonLinesFile::Append(nlohmann::json record) {
    using namespace std::chrono;
    record["time"] = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // Invalid UTF-8 from a caller must not cost the line.
    std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    std::lock_guard lock(mutex_);
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    if (out) out << line << '\n';
    // Pushes buffered bytes out now, so that a failed write shows in the check below.
    out.flush();
    if (!out) {
        if (!failing_) Debug::LogError(logTag_ + " cannot write " + file_.string());
        failing_ = true;
        return;
    }
    // A success rearms the error message for the next failure.
    failing_ = false;
}

}  // namespace engine
