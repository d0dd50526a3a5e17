#pragma once
// How the desktop's simulated ad networks behave: how often a load fills, how long it takes,
// which loads fail on purpose, how long a full-screen ad runs and whether it pauses the app as a
// phone's full-screen ad page does.
//
// Settings file (JSON, every member optional):
//   {"fill_rate": 0.8, "latency": 0.5, "video_seconds": 5, "interstitial_seconds": 3,
//    "pause_app": true, "seed": 1, "fail": {"video": [1, 3], "interstitial": [2]}}
// "fail" lists, per kind, the loads (counted from 1 in a run) that fail whatever the fill rate.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/admob/AdKind.h"

namespace admob {

struct AdSimulatorSettings {
    double fillRate = 1.0;        // 0..1
    double latencySeconds = 0.5;  // real time from a load request to its outcome
    double videoSeconds = 5.0;    // until the reward is earned
    double interstitialSeconds = 3.0;
    bool pauseApp = true;  // a shown full-screen ad reports the app paused until it closes
    std::uint32_t seed = 1;
    std::map<AdKind, std::set<int>> failLoads;

    // Nothing, with the reason in `error`, when the text is not such a settings object or a value
    // is out of range.
    static std::optional<AdSimulatorSettings> FromJson(const std::string& text, std::string& error);
    // Applies the members present in `text` over these settings.
    bool Merge(const std::string& text, std::string& error);
    // "video:2" makes the second video load fail; "interstitial:1+3" the first and third.
    bool AddFailures(const std::string& spec, std::string& error);
};

}  // namespace admob
