#pragma once
// TapDB for tests: keeps every call as its JSON record, in order.

#include <string>
#include <vector>

#include "platform/tapdb/TapDBRecorder.h"

namespace tapdb {

class FakeTapDBClient : public TapDBRecorder {
public:
    const std::vector<nlohmann::json>& records() const { return records_; }
    // The records of one call ("start", "user", "server", "end", "event").
    std::vector<nlohmann::json> RecordsOf(const std::string& call) const;
    void Clear() { records_.clear(); }

protected:
    void Record(nlohmann::json record) override { records_.push_back(std::move(record)); }

private:
    std::vector<nlohmann::json> records_;
};

}  // namespace tapdb
