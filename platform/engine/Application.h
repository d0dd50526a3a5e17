#pragma once
// The app as the game sees it: lifecycle reports, platform, language, network, data directory.

#include <filesystem>
#include <functional>
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsEditor };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class SystemLanguage { ChineseSimplified, ChineseTraditional, Chinese, Japanese, English, Unknown };

class Application {
public:
    static RuntimePlatform platform() { return platform_; }
    static void platform(RuntimePlatform value) { platform_ = value; }
    static bool isEditor() { return false; }
    static bool isMobilePlatform() { return platform_ == RuntimePlatform::Android || platform_ == RuntimePlatform::IPhonePlayer; }

    static SystemLanguage systemLanguage() { return language_; }
    static void systemLanguage(SystemLanguage value) { language_ = value; }
    // "zh_CN", "zh-TW", "ja", "en_US.UTF-8" ... to the language; unknown codes give Unknown.
    static SystemLanguage LanguageFromLocale(const std::string& locale);

    static NetworkReachability internetReachability() { return reachability_; }
    static void internetReachability(NetworkReachability value) { reachability_ = value; }

    static std::string version();
    static const std::filesystem::path& persistentDataPath() { return dataPath_; }
    static void persistentDataPath(std::filesystem::path value) { dataPath_ = std::move(value); }
    // --data-dir, else $VELMIRA_DATA_DIR, else $XDG_DATA_HOME/velmira, else ~/.local/share/velmira.
    static std::filesystem::path ResolveDataDirectory(const std::string& flag);

    // Reports from the platform; delivered to every component at the start of the next frame.
    static void ReportPause(bool paused);
    static void ReportFocus(bool focused);
    static void ReportQuit();
    // Asks the loop to stop after this frame (OnApplicationQuit runs first).
    static void Quit();
    static bool isQuitting() { return quitting_; }
    static bool isFocused() { return focused_; }
    static bool isPaused() { return paused_; }

    // A message from native code to a named object's method, delivered at the next frame start.
    static void SendMessageToObject(const std::string& objectName, const std::string& method,
                                    const std::string& argument);

    // The system URL opener (xdg-open on the desktop, never through a shell). False when it
    // could not be started.
    static bool OpenURL(const std::string& url);
    // Replaces the opener (tests record the URLs instead); an empty function restores xdg-open.
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);

private:
    friend class Runtime;
    static inline RuntimePlatform platform_ = RuntimePlatform::LinuxPlayer;
    static inline SystemLanguage language_ = SystemLanguage::ChineseSimplified;
    static inline NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
    static inline std::filesystem::path dataPath_;
    static inline bool quitting_ = false;
    static inline bool focused_ = true;
    static inline bool paused_ = false;
};

}  // namespace engine
