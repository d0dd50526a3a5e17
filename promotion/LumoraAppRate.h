#pragma once
// The framework's app-rating component. Its settings describe an iOS rating prompt; on Android
// the prompt is only a log line, and in the editor or on the desktop it does nothing at all.

#include <string>

#include "framework/SingletonMono.h"

namespace com::quennel::lumora {

class LumoraAppRate : public SingletonMono<LumoraAppRate> {
public:
    static constexpr const char* APPID = "0000000000";  // the game's iOS store id (a setting)
    static constexpr int DaysUntilPrompt = 0;
    static constexpr int UsesUntilPrompt = 4;
    static constexpr int SignificantEventsUntilPrompt = 1;
    static constexpr int TimeBeforeReminding = 1;
    static constexpr bool DebugMode = false;

    static constexpr const char* kShowRateApp = "Show RateApp";
    static constexpr const char* kGoesToBackground = "AppGoesToBackground";

    static void Init();
    static void ShowRateApp();
    static void AppGoesToBackground(bool isInBackground);

    static bool IsPCEditor() { return isPCEditor; }
    // Back to the state of a new process (tests).
    static void Reset() { isPCEditor = false; }

    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

private:
    std::string StateText(const char* prefix) const;

    static inline bool isPCEditor = false;
    bool isPause = false;
    bool isFocus = false;
};

}  // namespace com::quennel::lumora
