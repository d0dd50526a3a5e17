/*
 * Forwards each static call to one client, chosen anew every time: the installed one, else a file
 * client for the current data directory. With neither, the call is dropped and a single warning is
 * logged.
 */
#include "platform/tapdb/TapDB.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/tapdb/JsonLinesTapDBClient.h"

namespace tapdb {
namespace {

// A function-local static is built on first use, so a client can be installed at any point of
// start-up. The reference lets SetClient replace the content.
std::shared_ptr<TapDBClient>& Installed() {
    static std::shared_ptr<TapDBClient> client;
    return client;
}

TapDBClient* Use() {
    if (auto* client = TapDB::Client()) return client;
    static bool warned = false;
    if (!warned) engine::Debug::LogWarning("[TapDB] no data directory: calls are not recorded");
    warned = true;
    return nullptr;
}

}  // namespace

TapDBClient* TapDB::Client() {
    if (auto& installed = Installed()) return installed.get();
    // The default follows the data directory, which is only known once the runtime is up.
    static std::unique_ptr<JsonLinesTapDBClient> fallback;
    const auto& data = engine::Application::persistentDataPath();
    if (data.empty()) return nullptr;
    auto file = data / "analytics" / kFileName;
    // Rebuilt only when the path has changed, which destroys the old client. Pointers from
    // Client() are therefore for immediate use and not for keeping.
    if (!fallback || fallback->file() != file) fallback = std::make_unique<JsonLinesTapDBClient>(file);
    return fallback.get();
}

std::shared_ptr<TapDBClient> TapDB::SetClient(std::shared_ptr<TapDBClient> client) {
    // The caller receives the ownership this slot held, so a test can put the earlier client back
    // afterwards.
    auto previous = std::move(Installed());
    Installed() = std::move(client);
    return previous;
}

void TapDB::Start(const std::optional<std::string>& appId, const std::optional<std::string>& channel,
                  const std::string& gameVersion, bool requestPermission) {
    if (auto* c = Use()) c->Start(appId, channel, gameVersion, requestPermission);
}

void TapDB::SetUser(const std::string& userId, UserType type, Sex sex, int age, const std::string& userName) {
    if (auto* c = Use()) c->SetUser(userId, type, sex, age, userName);
}

void TapDB::SetServer(const std::string& server) {
    if (auto* c = Use()) c->SetServer(server);
}

void TapDB::End() {
    if (auto* c = Use()) c->End();
}

void TapDB::TrackEvent(const std::string& eventName, const nlohmann::json& properties) {
    if (auto* c = Use()) c->TrackEvent(eventName, properties);
}

}  // namespace tapdb
