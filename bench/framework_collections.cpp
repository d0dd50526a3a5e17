// SerializableDictionary against std::unordered_map on the same 100,000 text keys: insert into
// an empty map, find every key, remove every key. Compare each pair of lines (goal: within 1.5x).
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "framework/SerializableDictionary.h"

namespace {

// Runs the same fill, find and remove loops over both map types. The Put, Has and Drop overloads
// hide their different interfaces, so one template serves either type and a pair of results
// differs only by the container. Keys() supplies the same strings in the same order to every loop.
class BenchDictionary : public com::quennel::lumora::SerializableDictionary<std::string, int> {};
using StdMap = std::unordered_map<std::string, int>;

constexpr int kKeys = 100000;

const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        k.reserve(kKeys);
        // The keys are distinct, since 7919 and 1000003 share no factor and i stays below the
        // modulus; i = 127 gives 1005713 % 1000003 = 5710, so "chapter/5710/label". The largest
        // product, 99999 * 7919 = 791892081, still fits an int.
        for (int i = 0; i < kKeys; ++i) k.push_back("chapter/" + std::to_string(i * 7919 % 1000003) + "/label");
        return k;
    }();
    return keys;
}

void Put(BenchDictionary& d, const std::string& k, int v) { d.Add(k, v); }
void Put(StdMap& m, const std::string& k, int v) { m.emplace(k, v); }
bool Has(const BenchDictionary& d, const std::string& k, int& v) { return d.TryGetValue(k, v); }
bool Has(const StdMap& m, const std::string& k, int& v) {
    auto it = m.find(k);
    if (it == m.end()) return false;
    v = it->second;
    return true;
}
bool Drop(BenchDictionary& d, const std::string& k) { return d.Remove(k); }
bool Drop(StdMap& m, const std::string& k) { return m.erase(k) > 0; }

template <class Map>
void Fill(Map& m) {
    int i = 0;
    for (const auto& k : Keys()) Put(m, k, i++);
}

template <class Map>
void BM_Insert(benchmark::State& state) {
    for (auto _ : state) {
        Map m;
        Fill(m);
        // Letting the address escape keeps the fill from being optimised away. The map is
        // destroyed at the end of the body, so that time counts here, unlike in BM_Remove.
        benchmark::DoNotOptimize(&m);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

template <class Map>
void BM_Find(benchmark::State& state) {
    Map m;
    Fill(m);
    for (auto _ : state) {
        int found = 0, v = 0;
        // Has returns a bool that adds 0 or 1, and the sum gives the look-ups a used result.
        for (const auto& k : Keys()) found += Has(m, k, v);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

template <class Map>
void BM_Remove(benchmark::State& state) {
    for (auto _ : state) {
        // Each round empties the map, so a full one is built again with the clock stopped.
        state.PauseTiming();
        Map m;
        Fill(m);
        state.ResumeTiming();
        int removed = 0;
        for (const auto& k : Keys()) removed += Drop(m, k);
        benchmark::DoNotOptimize(removed);
        state.PauseTiming();  // the map's destruction is not part of the removal
        { Map gone = std::move(m); }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

BENCHMARK_TEMPLATE(BM_Insert, BenchDictionary)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Insert, StdMap)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Find, BenchDictionary)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Find, StdMap)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Remove, BenchDictionary)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Remove, StdMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
