#pragma once
// The start-up component of the game's first scene. It brings the framework services and the
// advertising layer up in the order they depend on each other, counts the app starts that have
// a network, shows the publisher's recommendation panel on each of them and asks for a rating on
// the fourth to seventh. Kept across scene changes; a second one destroys itself untouched.

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class NorvelRec : public engine::Component {
public:
    static constexpr const char* kStartTimesKey = "APPSTART_TIMES";
    static constexpr std::int32_t kMaxStartTimes = 100;
    static constexpr std::int32_t kRateFrom = 4;
    static constexpr std::int32_t kRateTo = 7;
    static constexpr float kPanelDelaySeconds = 2.0f;
    static constexpr const char* kRefocusEventName = "NorvelRec->OnGameRefocused";
    static constexpr const char* kRefocusLog = "OnGameRefocused";
    static constexpr const char* kStartTimesLog = "app start times";
    static constexpr const char* kMissingLog = "NorvelRecis nothing";

    // The live instance: the cached one, else the first in the loaded scenes; nullptr (with an
    // error in the log) when there is none.
    static NorvelRec* Instance();
    // The recommendation panel for this game, on the build's channel and the running platform.
    static void ShowNorvelAd();

    static inline std::int32_t app_start_times = 0;

    std::int32_t count = 0;
    bool isShownAd = false;

    void Awake() override;

    // Back to the state of a new process (tests).
    static void Reset();

private:
    engine::Routine RateRoutine();
    void OnGameRefocused();

    static inline engine::Ref<NorvelRec> rec;
};
