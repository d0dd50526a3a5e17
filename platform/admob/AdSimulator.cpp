/*
 * Decides how simulated ad loads turn out and stages full-screen ads, working from one
 * process-wide state: the settings, a load count per kind and a random sequence per kind. An ad
 * object waits through AfterLatency and calls DecideLoad from the callback, so a load gets its
 * number when its latency ends, not when it was requested. Configure restarts counts and sequences
 * together, which keeps the n-th load of a kind tied to the n-th draw.
 */
#include "platform/admob/AdSimulator.h"

#include <array>
#include <random>
#include <utility>

#include "platform/admob/AdOverlay.h"
#include "platform/admob/MobileAds.h"
#include "platform/admob/RewardBasedVideoAd.h"
#include "platform/engine/Application.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Runtime.h"

namespace admob {
namespace {

struct State {
    AdSimulatorSettings settings;
    std::array<int, 3> loads{};
    std::array<std::mt19937, 3> draws;

    // With seed 1 the three generators are seeded 3, 4 and 5, with seed 2 they get 6, 7 and 8, so
    // neighbouring seeds share no sequence.
    void Restart() {
        loads = {};
        // One sequence per kind, so a banner reload does not change whether the next video fills.
        for (std::size_t i = 0; i < draws.size(); ++i)
            draws[i].seed(settings.seed * 3u + static_cast<std::uint32_t>(i));
    }
};

State& Simulator() {
    // Restart must run before the first draw: default-constructed generators would all produce the
    // same sequence.
    static State state = [] {
        State s;
        s.Restart();
        return s;
    }();
    return state;
}

// Both parameters are taken by value because the coroutine outlives the call; a reference to
// `done` would dangle once the wait ends.
engine::Routine Delay(double seconds, std::function<void()> done) {
    co_await engine::SecondsRealtime(static_cast<float>(seconds));
    done();
}

}  // namespace

void AdSimulator::Configure(AdSimulatorSettings settings) {
    auto& s = Simulator();
    s.settings = std::move(settings);
    s.Restart();
}

const AdSimulatorSettings& AdSimulator::Settings() { return Simulator().settings; }

void AdSimulator::Reset() {
    Configure({});
    RewardBasedVideoAd::ResetInstance();
    MobileAds::Reset();
}

std::optional<std::string> AdSimulator::DecideLoad(AdKind kind) {
    auto& s = Simulator();
    auto index = static_cast<std::size_t>(kind);
    int n = ++s.loads[index];
    // Drawn for every load, scripted or not, so scripting one failure leaves the others as they
    // were.
    double draw = static_cast<double>(s.draws[index]() >> 8) / static_cast<double>(1u << 24);
    if (auto it = s.settings.failLoads.find(kind);
        it != s.settings.failLoads.end() && it->second.count(n)) {
        return std::string(kScriptedFailureMessage) + " (" + AdKindName(kind) + " load " +
               std::to_string(n) + ")";
    }
    // The draw is a 24-bit number over 2^24, so it lies in [0, 1): with this strict comparison a
    // fill rate of 1 fills every unscripted load and 0 fills none.
    if (draw < s.settings.fillRate) return std::nullopt;
    return std::string(kNoFillMessage);
}

int AdSimulator::LoadCount(AdKind kind) {
    return Simulator().loads[static_cast<std::size_t>(kind)];
}

void AdSimulator::AfterLatency(std::function<void()> done) {
    engine::Runtime::Current().StartRoutine(
        Delay(Simulator().settings.latencySeconds, std::move(done)));
}

void AdSimulator::ShowFullScreen(const std::string& title, double seconds,
                                 std::function<void()> onCompleted,
                                 std::function<void()> onClosed) {
    // Captured by value so that closing undoes exactly what opening reported, even if the settings
    // change while the ad is up.
    const bool pause = Simulator().settings.pauseApp;
    if (pause) {
        engine::Application::ReportFocus(false);
        engine::Application::ReportPause(true);
    }
    AdOverlay::Open(title, seconds, std::move(onCompleted),
                    [pause, onClosed = std::move(onClosed)] {
                        if (pause) {
                            engine::Application::ReportFocus(true);
                            engine::Application::ReportPause(false);
                        }
                        if (onClosed) onClosed();
                    });
}

}  // namespace admob
