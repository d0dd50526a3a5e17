/*
 * Passes each finished record on to a JSON lines file labelled "[TapDB]".
 */
#include "platform/tapdb/JsonLinesTapDBClient.h"

namespace tapdb {

JsonLinesTapDBClient::JsonLinesTapDBClient(std::filesystem::path file) : lines_(std::move(file), "[TapDB]") {}

void JsonLinesTapDBClient::Record(nlohmann::json record) { lines_.Append(std::move(record)); }

}  // namespace tapdb
