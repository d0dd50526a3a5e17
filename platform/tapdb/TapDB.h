#pragma once
// The TapDB service as the game calls it. Calls go to the installed client; without one, to the
// desktop's file client for the current data directory (<data dir>/analytics/tapdb.jsonl).
// Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/tapdb/TapDBClient.h"

namespace tapdb {

class TapDB {
public:
    static void Start(const std::optional<std::string>& appId, const std::optional<std::string>& channel,
                      const std::string& gameVersion, bool requestPermission);
    static void SetUser(const std::string& userId, UserType type, Sex sex, int age, const std::string& userName);
    static void SetServer(const std::string& server);
    static void End();
    static void TrackEvent(const std::string& eventName, const nlohmann::json& properties);

    // Installs `client` (nullptr: back to the default) and returns the previous one.
    static std::shared_ptr<TapDBClient> SetClient(std::shared_ptr<TapDBClient> client);
    // The client in use; nullptr when none is installed and there is no data directory to write to.
    static TapDBClient* Client();

    static constexpr const char* kFileName = "tapdb.jsonl";
};

}  // namespace tapdb
