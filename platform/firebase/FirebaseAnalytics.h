#pragma once
// The Firebase Analytics service as the game calls it. Calls go to the installed client; without
// one, to the desktop's file client for the current data directory
// (<data dir>/analytics/firebase.jsonl). Main thread only, except that a fix's completion runs on
// the client's task thread.

#include <memory>

#include "platform/firebase/AnalyticsClient.h"

namespace firebase {

class FirebaseAnalytics {
public:
    // UnavailableOther when there is no client at all.
    static DependencyStatus CheckDependencies();
    // Without a client, `done` runs at once with UnavailableOther.
    static void FixDependenciesAsync(std::function<void(DependencyStatus)> done);
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static void SetMinimumSessionDuration(std::chrono::milliseconds duration);
    static void SetSessionTimeoutDuration(std::chrono::milliseconds duration);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);

    // Installs `client` (nullptr: back to the default) and returns the previous one.
    static std::shared_ptr<AnalyticsClient> SetClient(std::shared_ptr<AnalyticsClient> client);
    // The client in use; nullptr when none is installed and there is no data directory to write to.
    static AnalyticsClient* Client();

    static constexpr const char* kFileName = "firebase.jsonl";
};

}  // namespace firebase
