/*
 * Forwards each service call to whichever client is current, looked up anew every time through
 * Use() and Client(). An installed client wins; otherwise a file client is created on demand and
 * kept until the data directory changes. With neither, calls are dropped after one warning, and
 * the dependency calls answer UnavailableOther.
 */
#include "platform/firebase/FirebaseAnalytics.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/firebase/JsonLinesAnalyticsClient.h"

namespace firebase {
namespace {

// A function-local static is built on first use, so a client can be installed during static
// initialisation too. It is returned by reference because SetClient() replaces it in place.
std::shared_ptr<AnalyticsClient>& Installed() {
    static std::shared_ptr<AnalyticsClient> client;
    return client;
}

// The calls below go through here and not through Client(), so that the missing data directory is
// logged once per process and not per event.
AnalyticsClient* Use() {
    if (auto* client = FirebaseAnalytics::Client()) return client;
    static bool warned = false;
    if (!warned) engine::Debug::LogWarning("[Firebase] no data directory: calls are not recorded");
    warned = true;
    return nullptr;
}

}  // namespace

AnalyticsClient* FirebaseAnalytics::Client() {
    if (auto& installed = Installed()) return installed.get();
    // The default follows the data directory, which is only known once the runtime is up.
    static std::unique_ptr<JsonLinesAnalyticsClient> fallback;
    const auto& data = engine::Application::persistentDataPath();
    if (data.empty()) return nullptr;
    auto file = data / "analytics" / kFileName;
    // A changed path replaces the file client and destroys the old one, joining its task thread. A
    // pointer from an earlier Client() call must therefore not be kept across a change of
    // directory.
    if (!fallback || fallback->file() != file) fallback = std::make_unique<JsonLinesAnalyticsClient>(file);
    return fallback.get();
}

std::shared_ptr<AnalyticsClient> FirebaseAnalytics::SetClient(std::shared_ptr<AnalyticsClient> client) {
    // Ownership of the old client passes to the caller, who can hand it back later to restore it.
    auto previous = std::move(Installed());
    Installed() = std::move(client);
    return previous;
}

DependencyStatus FirebaseAnalytics::CheckDependencies() {
    auto* c = Use();
    return c ? c->CheckDependencies() : DependencyStatus::UnavailableOther;
}

void FirebaseAnalytics::FixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    if (auto* c = Use()) {
        c->FixDependenciesAsync(std::move(done));
    } else if (done) {
        // Runs on the calling thread before this method returns, unlike a client's completion.
        done(DependencyStatus::UnavailableOther);
    }
}

void FirebaseAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    if (auto* c = Use()) c->SetAnalyticsCollectionEnabled(enabled);
}

void FirebaseAnalytics::SetMinimumSessionDuration(std::chrono::milliseconds duration) {
    if (auto* c = Use()) c->SetMinimumSessionDuration(duration);
}

void FirebaseAnalytics::SetSessionTimeoutDuration(std::chrono::milliseconds duration) {
    if (auto* c = Use()) c->SetSessionTimeoutDuration(duration);
}

void FirebaseAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    if (auto* c = Use()) c->LogEvent(name, parameters);
}

}  // namespace firebase
