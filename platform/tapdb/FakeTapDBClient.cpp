/*
 * Filters the kept records by their "call" field and returns copies in recording order.
 */
#include "platform/tapdb/FakeTapDBClient.h"

namespace tapdb {

std::vector<nlohmann::json> FakeTapDBClient::RecordsOf(const std::string& call) const {
    std::vector<nlohmann::json> out;
    for (const auto& r : records_) {
        if (r.value("call", "") == call) out.push_back(r);
    }
    return out;
}

}  // namespace tapdb
