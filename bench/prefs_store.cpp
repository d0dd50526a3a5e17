// The checksummed store with a realistic load: 100 keys of each of the six types.
// Save figures come without and with the flushes to the disk; CRC-32 is set against zlib's on
// the same buffer, and their throughput ratio is printed after the table.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/prefs/CRC32.h"
#include "framework/prefs/SaveFileOps.h"
#include "framework/prefs/XPlayerPrefsSaveModel.h"
#include "platform/engine/PlayerPrefs.h"

namespace {

using com::quennel::lumora::CRC32;
using com::quennel::lumora::SaveFileOps;
using com::quennel::lumora::XPlayerPrefsSaveModel;

constexpr char kName[] = "xplayerprefs.sav";

std::filesystem::path& Dir() {
    static std::filesystem::path dir;
    return dir;
}

// The file is still written, renamed into place and the backup stored; only the flushes to the
// disk (fsync of file and directory, the player preferences' own write) are left out.
class NoSyncOps : public SaveFileOps {
public:
    int Fsync(int) override { return 0; }
    bool FlushBackup() override { return true; }
};

void Fill(XPlayerPrefsSaveModel& model) {
    for (int i = 0; i < 100; ++i) {
        std::string n = std::to_string(i);
        model.SetString("str_" + n, "value " + n + " 玩家的记录");
        model.SetFloat("float_" + n, static_cast<float>(i) * 0.37f + 0.001f);
        model.SetInt("int_" + n, i * 7919);
        model.SetBool("bool_" + n, i % 3 == 0);
        model.SetVector2("vec2_" + n, {static_cast<float>(i) / 3.0f, -static_cast<float>(i)});
        model.SetVector3("vec3_" + n, {static_cast<float>(i), 0.5f, static_cast<float>(i) * 1.1f});
    }
}

void Save(benchmark::State& state, std::shared_ptr<SaveFileOps> ops) {
    XPlayerPrefsSaveModel model(std::move(ops));
    Fill(model);
    int round = 0;
    for (auto _ : state) {
        model.SetInt("int_0", ++round);  // a change, so every save writes
        bool done = false;
        model.Save(Dir(), kName, [&] { done = true; });
        if (!done) state.SkipWithError("the save did not complete");
    }
    state.SetItemsProcessed(state.iterations() * 600);
}

void BM_Save600NoSync(benchmark::State& state) { Save(state, std::make_shared<NoSyncOps>()); }
BENCHMARK(BM_Save600NoSync)->Unit(benchmark::kMillisecond);

void BM_Save600Durable(benchmark::State& state) { Save(state, SaveFileOps::Default()); }
BENCHMARK(BM_Save600Durable)->Unit(benchmark::kMillisecond);

void BM_Load600(benchmark::State& state) {
    {
        XPlayerPrefsSaveModel model;
        Fill(model);
        model.Save(Dir(), kName, nullptr);
    }
    for (auto _ : state) {
        XPlayerPrefsSaveModel model;
        model.LoadFromData(Dir(), kName);
        if (model.EntryCount() != 600) state.SkipWithError("the store did not load");
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(BM_Load600)->Unit(benchmark::kMillisecond);

void BM_Serialize600(benchmark::State& state) {
    XPlayerPrefsSaveModel model;
    Fill(model);
    for (auto _ : state) benchmark::DoNotOptimize(model.Serialize());
}
BENCHMARK(BM_Serialize600)->Unit(benchmark::kMicrosecond);

void BM_Parse600(benchmark::State& state) {
    XPlayerPrefsSaveModel model;
    Fill(model);
    std::string body = model.Serialize();
    for (auto _ : state) benchmark::DoNotOptimize(XPlayerPrefsSaveModel::FromJson(body));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_Parse600)->Unit(benchmark::kMicrosecond);

const std::vector<std::uint8_t>& CrcBuffer() {
    static const std::vector<std::uint8_t> buffer = [] {
        std::vector<std::uint8_t> b(1 << 20);
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
        return b;
    }();
    return buffer;
}

void BM_CRC32(benchmark::State& state) {
    const auto& buffer = CrcBuffer();
    for (auto _ : state) benchmark::DoNotOptimize(CRC32::GetCrc32(buffer));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_CRC32);

void BM_ZlibCrc32(benchmark::State& state) {
    const auto& buffer = CrcBuffer();
    if (static_cast<std::uint32_t>(CRC32::GetCrc32(buffer)) != crc32(0, buffer.data(), static_cast<uInt>(buffer.size()))) {
        state.SkipWithError("CRC32 and zlib disagree");
    }
    for (auto _ : state) benchmark::DoNotOptimize(crc32(0, buffer.data(), static_cast<uInt>(buffer.size())));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_ZlibCrc32);

// Prints the table as usual and keeps the two CRC timings for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}  // plain text: the figures end up in logs
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the benchmark; otherwise its single run does.
        for (const auto& run : runs) {
            if (run.error_occurred) continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times_[name] = run.GetAdjustedRealTime();
                medians_.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !medians_.contains(name)) {
                times_[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio() const {
        auto ours = times_.find("BM_CRC32"), zlib = times_.find("BM_ZlibCrc32");
        if (ours == times_.end() || zlib == times_.end() || ours->second <= 0) return;
        std::printf("CRC-32 throughput, CRC32 / zlib crc32: %.3f\n", zlib->second / ours->second);
    }

private:
    std::map<std::string, double> times_;
    std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Dir() = std::filesystem::temp_directory_path() / ("velmira-prefs-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir());
    engine::PlayerPrefs::Load(Dir());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    engine::PlayerPrefs::Load({});
    std::filesystem::remove_all(Dir());
    return 0;
}
