#pragma once
// The desktop's TapDB: every call appended as one JSON line (with the wall-clock time) to a file,
// by default <data dir>/analytics/tapdb.jsonl, so that a user can read what would have been sent.

#include <filesystem>

#include "platform/engine/JsonLinesFile.h"
#include "platform/tapdb/TapDBRecorder.h"

namespace tapdb {

class JsonLinesTapDBClient : public TapDBRecorder {
public:
    explicit JsonLinesTapDBClient(std::filesystem::path file);
    const std::filesystem::path& file() const { return lines_.file(); }

protected:
    void Record(nlohmann::json record) override;

private:
    engine::JsonLinesFile lines_;
};

}  // namespace tapdb
