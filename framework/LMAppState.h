#pragma once
// Turns the platform's pause and focus reports into the framework's background and foreground
// events, and runs the actions other parts bind to those moments. On a device the app is paused
// first and then loses focus when it goes to the background; coming back, focus returns while the
// pause flag is still set. So a focus change is what broadcasts, and only while paused.
// Lives on its own object for the whole run (LMAppState::Instance()).

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/OnEvent.h"
#include "framework/SingletonMono.h"

namespace com::quennel::lumora {

class LMAppState : public SingletonMono<LMAppState> {
public:
    static constexpr const char* kPauseLogFormat = "[OnApplicationPause]isPause {0} isFocus {1}";
    static constexpr const char* kFocusLogFormat = "[OnApplicationFocus]isPause {0} isFocus {1}";
    static constexpr const char* kBackgroundLog = "[LMAppState]应用切入到了后台";
    static constexpr const char* kForegroundLog = "[LMAppState]应用回到了前台";

    using Action = std::function<void()>;

    // Makes the singleton exist; nothing else.
    void Initialize() {}

    // A name already bound gets the new action in place of the old one.
    void BindEvent_OnGameInBackgroud(Action action, const std::string& eventName);
    void BindEvent_OnGameIsFocused(Action action, const std::string& eventName);
    // Removes the name from both lists.
    void UnBindEvent(const std::string& eventName);

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

protected:
    void OnDestroy() override;

private:
    // Named actions in the order their names were first bound.
    using Actions = std::vector<std::pair<std::string, Action>>;
    static void Bind(Actions& actions, Action action, const std::string& eventName);
    static void RunAll(const Actions& actions);
    std::string StateText(const char* format) const;

    void OnGameInBackgroud(int key, OnEvent::Params paramList);
    void OnGameIsFocused(int key, OnEvent::Params paramList);

    bool isPause = false;
    bool isFocus = false;
    Actions OnGameInBackgroudEvents;
    Actions OnGameIsFocusedEvents;
};

}  // namespace com::quennel::lumora
