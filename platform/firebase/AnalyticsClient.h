#pragma once
// The calls the game makes on the Firebase Analytics client. The desktop writes them as JSON lines
// (JsonLinesAnalyticsClient); tests record them (FakeAnalyticsClient); a device build forwards them
// to the service's own library.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/firebase/DependencyStatus.h"
#include "platform/firebase/Parameter.h"

namespace firebase {

// Names of the service's predefined events and parameters.
inline constexpr const char* kEventLevelStart = "level_start";
inline constexpr const char* kEventLevelEnd = "level_end";
inline constexpr const char* kParameterLevel = "level";
inline constexpr const char* kParameterLevelName = "level_name";

class AnalyticsClient {
public:
    virtual ~AnalyticsClient();

    virtual DependencyStatus CheckDependencies() = 0;
    // Tries to make the dependencies available. `done` runs once, on the client's own task thread,
    // with the outcome; callers hand it back to the main thread themselves.
    virtual void FixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;

    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetMinimumSessionDuration(std::chrono::milliseconds duration) = 0;
    virtual void SetSessionTimeoutDuration(std::chrono::milliseconds duration) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
};

}  // namespace firebase
