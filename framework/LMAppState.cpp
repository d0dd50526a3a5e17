/*
 * Platform callbacks first update the two flags, and a focus change while paused is sent over the
 * bus on the KERNEL_EVT layer rather than handled directly. The handlers that Awake subscribed
 * then receive it like those of other listeners, and RunAll calls the actions bound to that
 * moment. Bound actions therefore run only between Awake and OnDestroy, which takes the handlers
 * off the bus and empties both lists.
 */
#include "framework/LMAppState.h"

#include <algorithm>

#include "framework/GameEventMgr.h"
#include "platform/engine/Debug.h"

namespace com::quennel::lumora {

namespace {

using Layer = TEventLayer::LayerEnum;

// Replaces the first occurrence only and returns the text unchanged when the placeholder is
// absent.
std::string Replace(std::string text, const std::string& placeholder, const std::string& value) {
    if (auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
    return text;
}

const char* Flag(bool value) { return value ? "True" : "False"; }

}  // namespace

void LMAppState::Awake() {
    GameEventMgr& bus = GameEventMgr::Instance();
    bus.Subscribe(TGlobalEvents::APP_ISBACKGROUND, OnEvent(this, &LMAppState::OnGameInBackgroud), Layer::KERNEL_EVT);
    bus.Subscribe(TGlobalEvents::APP_ISFOCUS, OnEvent(this, &LMAppState::OnGameIsFocused), Layer::KERNEL_EVT);
}

void LMAppState::OnDestroy() {
    SingletonMono<LMAppState>::OnDestroy();
    GameEventMgr& bus = GameEventMgr::Instance();
    // Listeners are matched by equality, so the object, method and layer given here must stay the
    // same as in Awake.
    bus.Unsubscribe(TGlobalEvents::APP_ISBACKGROUND, OnEvent(this, &LMAppState::OnGameInBackgroud), Layer::KERNEL_EVT);
    bus.Unsubscribe(TGlobalEvents::APP_ISFOCUS, OnEvent(this, &LMAppState::OnGameIsFocused), Layer::KERNEL_EVT);
    OnGameInBackgroudEvents.clear();
    OnGameIsFocusedEvents.clear();
}

std::string LMAppState::StateText(const char* format) const {
    return Replace(Replace(format, "{0}", Flag(isPause)), "{1}", Flag(isFocus));
}

void LMAppState::OnApplicationPause(bool paused) {
    isPause = paused;
    engine::Debug::Log(StateText(kPauseLogFormat));
}

void LMAppState::OnApplicationFocus(bool focused) {
    isFocus = focused;
    engine::Debug::Log(StateText(kFocusLogFormat));
    // Going away: pause sets isPause, then focus false sends APP_ISBACKGROUND. Coming back: focus
    // true arrives with isPause still set and sends APP_ISFOCUS; the later pause false sends
    // nothing. A focus change without a pause only logs.
    if (isFocus && isPause) {
        GameEventMgr::Instance().Send(TGlobalEvents::APP_ISFOCUS, Layer::KERNEL_EVT);
    } else if (isPause && !isFocus) {
        GameEventMgr::Instance().Send(TGlobalEvents::APP_ISBACKGROUND, Layer::KERNEL_EVT);
    }
}

void LMAppState::Bind(Actions& actions, Action action, const std::string& eventName) {
    auto it = std::find_if(actions.begin(), actions.end(), [&](const auto& a) { return a.first == eventName; });
    // Rebinding keeps the name's place in the running order; only a new name goes to the end.
    if (it != actions.end()) it->second = std::move(action);
    else actions.emplace_back(eventName, std::move(action));
}

void LMAppState::BindEvent_OnGameInBackgroud(Action action, const std::string& eventName) {
    Bind(OnGameInBackgroudEvents, std::move(action), eventName);
}

void LMAppState::BindEvent_OnGameIsFocused(Action action, const std::string& eventName) {
    Bind(OnGameIsFocusedEvents, std::move(action), eventName);
}

void LMAppState::UnBindEvent(const std::string& eventName) {
    const auto named = [&](const auto& a) { return a.first == eventName; };
    std::erase_if(OnGameInBackgroudEvents, named);
    std::erase_if(OnGameIsFocusedEvents, named);
}

void LMAppState::RunAll(const Actions& actions) {
    // An action may bind or unbind names while the list runs: walk the names as they were, and
    // run each one only if it is still bound, with the action bound now.
    std::vector<std::string> names;
    names.reserve(actions.size());
    for (const auto& a : actions) names.push_back(a.first);
    // With A and B bound, if A unbinds B, B is skipped; if A binds C, C first runs the next time.
    for (const std::string& name : names) {
        auto it = std::find_if(actions.begin(), actions.end(), [&](const auto& a) { return a.first == name; });
        // An empty std::function would throw when called, so a name bound to one is passed over.
        if (it == actions.end() || !it->second) continue;
        Action action = it->second;  // the call may rebind or unbind it
        action();
    }
}

void LMAppState::OnGameInBackgroud(int, OnEvent::Params) {
    engine::Debug::Log(kBackgroundLog);
    RunAll(OnGameInBackgroudEvents);
}

void LMAppState::OnGameIsFocused(int, OnEvent::Params) {
    engine::Debug::Log(kForegroundLog);
    RunAll(OnGameIsFocusedEvents);
}

}  // namespace com::quennel::lumora
