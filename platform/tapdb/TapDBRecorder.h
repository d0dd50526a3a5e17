#pragma once
// A client that turns every call into one JSON record ({"call": "start", ...}) and hands it to
// Record(). The file stand-in and the test fake share this shape, so what a test checks is what
// a user reads in the file.

#include "platform/tapdb/TapDBClient.h"

namespace tapdb {

class TapDBRecorder : public TapDBClient {
public:
    void Start(const std::optional<std::string>& appId, const std::optional<std::string>& channel,
               const std::string& gameVersion, bool requestPermission) override;
    void SetUser(const std::string& userId, UserType type, Sex sex, int age, const std::string& userName) override;
    void SetServer(const std::string& server) override;
    void End() override;
    void TrackEvent(const std::string& eventName, const nlohmann::json& properties) override;

protected:
    virtual void Record(nlohmann::json record) = 0;
};

}  // namespace tapdb
