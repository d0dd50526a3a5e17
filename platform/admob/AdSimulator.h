#pragma once
// The simulated network behind the desktop's ad clients (the AdMob client stand-in and the
// native ad SDK stand-in). Decisions are deterministic for given settings: the n-th load of a kind
// fills or fails the same way in every run, so scripts and tests can rely on it. Everything it
// reports happens on the main thread, inside the frame loop.

#include <functional>
#include <optional>
#include <string>

#include "platform/admob/AdKind.h"
#include "platform/admob/AdSimulatorSettings.h"

namespace admob {

class AdSimulator {
public:
    // Replaces the settings and starts counting loads anew.
    static void Configure(AdSimulatorSettings settings);
    static const AdSimulatorSettings& Settings();
    // Default settings, counters at zero, a fresh shared rewarded-video object and an
    // uninitialised client: the state of a new process. For tests.
    static void Reset();

    // Counts one load of `kind` and decides it: nothing when it fills, else the network's error.
    static std::optional<std::string> DecideLoad(AdKind kind);
    static int LoadCount(AdKind kind);

    // Runs `done` after the configured latency of real time (a paused game does not hold loads
    // up), never in the frame of the request. Needs a running frame loop.
    static void AfterLatency(std::function<void()> done);

    // Puts a full-screen ad over the game: `onCompleted` runs once when its countdown ends,
    // `onClosed` once when the player closes it (at any time). While it is up the app reads as
    // paused and unfocused, when the settings say so.
    static void ShowFullScreen(const std::string& title, double seconds,
                               std::function<void()> onCompleted, std::function<void()> onClosed);

    static constexpr const char* kNoFillMessage = "No fill";
    static constexpr const char* kScriptedFailureMessage = "Scripted load failure";
};

}  // namespace admob
