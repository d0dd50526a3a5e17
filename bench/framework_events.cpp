// Cost of one send on the framework bus to ten listeners.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/GameEventMgr.h"

namespace {

using com::quennel::lumora::GameEventMgr;
using com::quennel::lumora::OnEvent;
using com::quennel::lumora::TGlobalEvents;
using Layer = com::quennel::lumora::TEventLayer::LayerEnum;

// Measures a Send to ten subscribers against one to none. Both benchmarks use the one bus from
// Instance(), so each calls CleanUpAll first to start without earlier subscriptions.
struct Listener {
    int calls = 0;
    void Hear(int, OnEvent::Params) { ++calls; }
};

void BM_SendToTenListeners(benchmark::State& state) {
    GameEventMgr& bus = GameEventMgr::Instance();
    bus.CleanUpAll();
    // Sized once and never grown, because each subscription is given the address of an element.
    std::vector<Listener> listeners(10);
    for (auto& l : listeners) bus.Subscribe(TGlobalEvents::PAUSE_GAME, OnEvent(&l, &Listener::Hear), Layer::AUDIO_EVT);
    for (auto _ : state) benchmark::DoNotOptimize(bus.Send(TGlobalEvents::PAUSE_GAME, Layer::AUDIO_EVT));
    benchmark::DoNotOptimize(listeners.front().calls);
    // The bus outlives this function but the listeners don't, so their subscriptions must go
    // before the vector is destroyed.
    bus.CleanUpAll();
}
BENCHMARK(BM_SendToTenListeners);

void BM_SendToNobody(benchmark::State& state) {
    GameEventMgr& bus = GameEventMgr::Instance();
    bus.CleanUpAll();
    for (auto _ : state) benchmark::DoNotOptimize(bus.Send(TGlobalEvents::LIVE_GAME, Layer::AUDIO_EVT));
}
BENCHMARK(BM_SendToNobody);

}  // namespace

BENCHMARK_MAIN();
