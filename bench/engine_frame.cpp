// Cost of the frame loop itself: components with an Update, and waiting routines.
#include <benchmark/benchmark.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Runtime.h"

namespace {

// Times Runtime::Step under two loads, 1000 components with an Update and 1000 suspended routines,
// and with no objects at all, which gives the baseline to set against the other two. Each
// benchmark constructs its own Runtime before creating objects, and the loaded ones run one
// untimed frame before measuring.
struct Ticker : engine::Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

struct Host : engine::Component {};

// Never finishes, so the number of waiting routines stays the same through all the timed frames.
engine::Routine WaitForever() {
    while (true) co_await engine::NextFrame();
}

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    engine::Runtime runtime;
    for (int i = 0; i < state.range(0); ++i) engine::GameObject::Create("ticker")->AddComponent<Ticker>();
    runtime.Step();  // Start
    for (auto _ : state) runtime.Step();
    state.SetLabel(std::to_string(state.range(0)) + " components");
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameResumingRoutines(benchmark::State& state) {
    engine::Runtime runtime;
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    for (int i = 0; i < state.range(0); ++i) host->StartCoroutine(WaitForever());
    // Whatever the routines do only once, on starting, falls in this untimed frame.
    runtime.Step();
    for (auto _ : state) runtime.Step();
    state.SetLabel(std::to_string(state.range(0)) + " routines");
}
BENCHMARK(BM_FrameResumingRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
    engine::Runtime runtime;
    for (auto _ : state) runtime.Step();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
