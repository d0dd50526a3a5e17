/*
 * Turns what the platform reports into state and events for the game, and resolves its language,
 * data directory and URLs. Pause, focus and object messages are queued on the running Runtime, so
 * game code sees them at a frame start and not in the middle of one. Without a Runtime, pause and
 * focus go straight into the shared flags, and a message is dropped. A quit request skips the
 * queue and only raises a flag.
 */
#include "platform/engine/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

extern char** environ;

namespace engine {
namespace {
std::function<bool(const std::string&)>& UrlOpener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}

// An unset variable and an empty one look the same to callers, so both fall through to the next
// choice.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
}  // namespace

#ifndef VELMIRA_VERSION
#define VELMIRA_VERSION "0.0.0"
#endif

std::string Application::version() { return VELMIRA_VERSION; }

SystemLanguage Application::LanguageFromLocale(const std::string& locale) {
    std::string l;
    for (char c : locale) {
        if (c == '.' || c == '@') break;
        // '-' becomes '_' and letters go to lower case, so "zh-Hant_HK.UTF-8" is compared as
        // "zh_hant_hk". The cast matters because tolower is undefined for negative char values.
        l += static_cast<char>(c == '-' ? '_' : std::tolower(static_cast<unsigned char>(c)));
    }
    if (l.rfind("zh", 0) == 0) {
        // Region or script decides: "zh_tw" is Traditional, while "zh_cn" and a bare "zh" fall
        // through to Simplified.
        if (l.find("tw") != std::string::npos || l.find("hk") != std::string::npos ||
            l.find("mo") != std::string::npos || l.find("hant") != std::string::npos) {
            return SystemLanguage::ChineseTraditional;
        }
        return SystemLanguage::ChineseSimplified;
    }
    if (l.rfind("ja", 0) == 0) return SystemLanguage::Japanese;
    // "c" and "posix" must match whole; as a prefix, "c" would also claim "cs_cz".
    if (l.rfind("en", 0) == 0 || l == "c" || l == "posix") return SystemLanguage::English;
    return SystemLanguage::Unknown;
}

std::filesystem::path Application::ResolveDataDirectory(const std::string& flag) {
    if (!flag.empty()) return flag;
    if (auto v = Env("VELMIRA_DATA_DIR"); !v.empty()) return v;
    if (auto v = Env("XDG_DATA_HOME"); !v.empty()) return std::filesystem::path(v) / "velmira";
    auto home = Env("HOME");
    // With no HOME the result is relative to the working directory: ./.local/share/velmira.
    return std::filesystem::path(home.empty() ? "." : home) / ".local" / "share" / "velmira";
}

void Application::ReportPause(bool paused) {
    if (auto* r = Runtime::CurrentOrNull()) {
        r->QueuePlatformEvent([r, paused] { r->DeliverPause(paused); });
    } else {
        paused_ = paused;
    }
}

void Application::ReportFocus(bool focused) {
    if (auto* r = Runtime::CurrentOrNull()) {
        r->QueuePlatformEvent([r, focused] { r->DeliverFocus(focused); });
    } else {
        focused_ = focused;
    }
}

void Application::ReportQuit() { Quit(); }

void Application::Quit() { quitting_ = true; }

void Application::SendMessageToObject(const std::string& objectName, const std::string& method,
                                      const std::string& argument) {
    Runtime* r = Runtime::CurrentOrNull();
    if (!r) return;
    // The strings are captured by value because the event runs after this call has returned. The
    // object is looked up only then, so one created in the meantime is still found.
    r->QueuePlatformEvent([objectName, method, argument] {
        GameObject* go = GameObject::Find(objectName);
        if (!go) {
            Debug::LogWarning("SendMessage: object '" + objectName + "' not found for '" + method + "'");
            return;
        }
        if (!go->SendMessage(method, argument)) {
            Debug::LogWarning("SendMessage " + method + " has no receiver on '" + objectName + "'");
        }
    });
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) { UrlOpener() = std::move(opener); }

bool Application::OpenURL(const std::string& url) {
    // An installed opener has the final word: xdg-open is not tried when it returns false.
    if (UrlOpener()) return UrlOpener()(url);
    if (url.empty() || url.front() == '-') return false;  // never let a URL read as an option
    // The URL goes to xdg-open as one argument; no shell ever sees it.
    std::vector<char*> argv{const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp looks the program up in PATH and returns an error number, with 0 for success,
    // instead of setting errno.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) {
        Debug::LogError("OpenURL: could not start xdg-open for " + url);
        return false;
    }
    // Reap it off the main thread so it neither blocks the frame nor stays behind as a zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    // True means only that xdg-open was started; its exit status is not looked at.
    return true;
}

}  // namespace engine
