#include "platform/tapdb/JsonLinesTapDBClient.h"

#include <chrono>
#include <fstream>
#include <system_error>

#include "platform/engine/Debug.h"

namespace tapdb {

JsonLinesTapDBClient::JsonLinesTapDBClient(std::filesystem::path file) : file_(std::move(file)) {}

void JsonLinesTapDBClient::Record(nlohmann::json record) {
    using namespace std::chrono;
    record["time"] = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // Invalid UTF-8 from a caller must not cost the line.
    std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    if (out) out << line << '\n';
    out.flush();
    if (!out) {
        if (!failing_) engine::Debug::LogError("[TapDB] cannot write " + file_.string());
        failing_ = true;
        return;
    }
    failing_ = false;
}

}  // namespace tapdb
