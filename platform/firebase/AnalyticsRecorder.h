#pragma once
// A client that turns every call into one JSON record ({"call": "event", ...}) and hands it to
// Record() on the calling thread. The file stand-in and the test fake share this shape, so what a
// test checks is what a user reads in the file.

#include <nlohmann/json.hpp>

#include "platform/firebase/AnalyticsClient.h"

namespace firebase {

class AnalyticsRecorder : public AnalyticsClient {
public:
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetMinimumSessionDuration(std::chrono::milliseconds duration) override;
    void SetSessionTimeoutDuration(std::chrono::milliseconds duration) override;
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;

    // {"name": "level", "type": "int64", "value": -1}; types "int64", "double", "string".
    static nlohmann::json ParameterJson(const Parameter& parameter);

protected:
    virtual void Record(nlohmann::json record) = 0;
};

}  // namespace firebase
