#pragma once
// The calls the game makes on the TapDB analytics client. The desktop writes them as JSON lines
// (JsonLinesTapDBClient); tests record them (FakeTapDBClient); a device build forwards them to
// the service's own library.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tapdb {

enum class UserType { Anonymous = 0, Registered = 1 };
enum class Sex { Unknown = 0, Male = 1, Female = 2 };

class TapDBClient {
public:
    virtual ~TapDBClient();

    // Starts tracking. Ids missing from the settings arrive as nullopt and are passed on as such.
    virtual void Start(const std::optional<std::string>& appId, const std::optional<std::string>& channel,
                       const std::string& gameVersion, bool requestPermission) = 0;
    virtual void SetUser(const std::string& userId, UserType type, Sex sex, int age,
                         const std::string& userName) = 0;
    virtual void SetServer(const std::string& server) = 0;
    virtual void End() = 0;
    // `properties` is a JSON object of property name to value.
    virtual void TrackEvent(const std::string& eventName, const nlohmann::json& properties) = 0;
};

}  // namespace tapdb
