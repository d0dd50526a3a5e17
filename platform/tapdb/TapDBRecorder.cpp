/*
 * Builds one JSON object per call, with "call" naming its kind, and passes it to the subclass
 * through Record(). Nothing is kept here, so order and storage are up to the subclass.
 */
#include "platform/tapdb/TapDBRecorder.h"

namespace tapdb {
namespace {

// A missing id becomes an explicit null, so its key is still present in the record.
nlohmann::json OrNull(const std::optional<std::string>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

TapDBClient::~TapDBClient() = default;

void TapDBRecorder::Start(const std::optional<std::string>& appId, const std::optional<std::string>& channel,
                          const std::string& gameVersion, bool requestPermission) {
    Record({{"call", "start"},
            {"appId", OrNull(appId)},
            {"channel", OrNull(channel)},
            {"gameVersion", gameVersion},
            {"requestPermission", requestPermission}});
}

void TapDBRecorder::SetUser(const std::string& userId, UserType type, Sex sex, int age, const std::string& userName) {
    // Enums are written as their numbers: a Registered user gives "userType": 1.
    Record({{"call", "user"},
            {"userId", userId},
            {"userType", static_cast<int>(type)},
            {"sex", static_cast<int>(sex)},
            {"age", age},
            {"userName", userName}});
}

void TapDBRecorder::SetServer(const std::string& server) { Record({{"call", "server"}, {"server", server}}); }

void TapDBRecorder::End() { Record({{"call", "end"}}); }

void TapDBRecorder::TrackEvent(const std::string& eventName, const nlohmann::json& properties) {
    // The properties stay nested under their own key, so one named "call" or "event" cannot clash
    // with the record's fields.
    Record({{"call", "event"}, {"event", eventName}, {"properties", properties}});
}

}  // namespace tapdb
