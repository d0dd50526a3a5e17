#pragma once
// The desktop's TapDB: every call appended as one JSON line (with the wall-clock time) to a file,
// by default <data dir>/analytics/tapdb.jsonl, so that a user can read what would have been sent.

#include <filesystem>

#include "platform/tapdb/TapDBRecorder.h"

namespace tapdb {

class JsonLinesTapDBClient : public TapDBRecorder {
public:
    explicit JsonLinesTapDBClient(std::filesystem::path file);
    const std::filesystem::path& file() const { return file_; }

protected:
    void Record(nlohmann::json record) override;

private:
    std::filesystem::path file_;
    bool failing_ = false;  // logs a failure once, not on every event
};

}  // namespace tapdb
