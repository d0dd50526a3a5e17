#pragma once
// Saves the checksummed store when the app goes to the background: on a device the app is
// paused first and then loses focus, and that focus loss is what triggers the save. Made by the
// store's first use and kept across scene changes.

#include "framework/SingletonMono.h"

namespace com::quennel::lumora {

class XPlayerPrefsAppListener : public SingletonMono<XPlayerPrefsAppListener> {
public:
    static constexpr char PauseLogFormat[] = "[OnApplicationPause]isPause {0} isFocus {1}";
    static constexpr char FocusLogFormat[] = "[OnApplicationFocus]isPause {0} isFocus {1}";

    // Loads the store when it is not loaded yet.
    void Init();
    void HookListener() {}
    void NormalSave();

    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override {}

private:
    bool isPause = false;
    bool isFocus = false;
};

}  // namespace com::quennel::lumora
