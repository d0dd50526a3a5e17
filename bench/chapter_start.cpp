// What a chapter start costs the main thread with a 200 MB story pack: the story scene's loader
// takes the shipped pack, checks it against its manifest and parses its scripts. The pack is the
// shipped one (its real scripts and media) with generated music files added up to 200 MB; all of
// it sits in the page cache, as on a machine that has played before. "first" is the start of a
// process that has not checked the pack yet, "repeated" every start after it, "after background
// check" the first start of a process once the check run from the game's start has read the
// pack (what a player who taps 开始游戏 after the title meets), and "parse" the scripts' reading
// and parsing alone, the part a start cannot skip.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/scenario/BackgroundPackCheck.h"
#include "platform/scenario/FileDigests.h"
#include "platform/scenario/PackManifest.h"
#include "platform/scenario/Parser.h"
#include "platform/scenario/Program.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/ScenarioLoader.h"

#include "bench/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace scenario;

using bench::TempFolder;

constexpr std::uint64_t kPackBytes = 200ull * 1000 * 1000;
constexpr std::uint64_t kTrackBytes = 4ull * 1000 * 1000;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped pack copied under `root`/assets, filled up to kPackBytes with generated tracks.
// Made once a process: writing and describing 200 MB takes seconds.
fs::path BenchAssets() {
    static const TempFolder root{[] {
        fs::path dir = bench::NewFolder("velmira-bench-chapter-start");
        fs::path pack = dir / "assets/Resources/Scenario";
        fs::create_directories(pack.parent_path());
        fs::copy(fs::path(VELMIRA_SOURCE_ROOT) / "assets/Resources/Scenario", pack,
                 fs::copy_options::recursive);
        std::uint64_t total = 0;
        for (const auto& e : fs::recursive_directory_iterator(pack)) {
            if (e.is_regular_file()) total += e.file_size();
        }
        std::mt19937_64 random(16);
        std::string track(kTrackBytes, '\0');
        for (int n = 0; total < kPackBytes; ++n) {
            for (std::size_t i = 0; i + 8 <= track.size(); i += 8) {
                std::uint64_t word = random();
                std::memcpy(&track[i], &word, 8);
            }
            std::ofstream(pack / "Bgm" / ("bench" + std::to_string(n) + ".ogg"), std::ios::binary)
                << track;
            total += track.size();
        }
        std::string why;
        auto shipped = PackManifest::Parse(ReadFile(pack / PackManifest::kFileName), why);
        std::ofstream(pack / PackManifest::kFileName, std::ios::binary)
            << PackManifest::Describe(pack, shipped ? shipped->entry : "").ToJson();
        return dir;
    }()};
    return root.path / "assets";
}

// The story scene's engine and loader, as a chapter start finds them.
struct Story {
    Story() {
        engine::Resources::SetAssetRoot(BenchAssets());
        player = engine::GameObject::Create("Engine")->AddComponent<ScenarioEngine>();
        player->DataDirectory = BenchAssets().parent_path() / "data";
        loader = engine::GameObject::Create("Loader")->AddComponent<ScenarioLoader>();
        loader->Engine = player;
        loader->DataDirectory = BenchAssets().parent_path() / "data";
    }
    // False when the pack was refused.
    bool Start() {
        bool failed = false;
        loader->LoadCachedManifest([&] { failed = true; });
        while (loader->IsBusy()) runtime.Step();
        return !failed && player->pack() != nullptr;
    }
    engine::Runtime runtime;
    ScenarioEngine* player = nullptr;
    ScenarioLoader* loader = nullptr;
};

void PackCounters(benchmark::State& state, const Story& story) {
    std::uint64_t bytes = 0;
    for (const auto& f : story.player->pack()->manifest().files()) bytes += f.size;
    state.counters["pack_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["files"] = static_cast<double>(story.player->pack()->manifest().files().size());
}

void BM_ChapterStartFirst(benchmark::State& state) {
    Story story;
    for (auto _ : state) {
        state.PauseTiming();
        FileDigests::Forget();
        state.ResumeTiming();
        if (!story.Start()) return state.SkipWithError(story.loader->LastProblem().c_str());
    }
    PackCounters(state, story);
}
BENCHMARK(BM_ChapterStartFirst)->Unit(benchmark::kMillisecond);

void BM_ChapterStartRepeated(benchmark::State& state) {
    Story story;
    if (!story.Start()) return state.SkipWithError(story.loader->LastProblem().c_str());
    for (auto _ : state) {
        if (!story.Start()) return state.SkipWithError(story.loader->LastProblem().c_str());
    }
    PackCounters(state, story);
}
BENCHMARK(BM_ChapterStartRepeated)->Unit(benchmark::kMillisecond);

void BM_ChapterStartFirstAfterBackgroundCheck(benchmark::State& state) {
    Story story;
    std::atomic<int> readAtStart{0};
    std::atomic<bool> starting{false};
    FileDigests::Observe([&](FileDigests::Event event, const fs::path&) {
        if (starting && event == FileDigests::Event::Reading) ++readAtStart;
    });
    double checkSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FileDigests::Forget();
        const auto began = std::chrono::steady_clock::now();
        BackgroundPackCheck::StartFor("Scenario", story.loader->DataDirectory)->Wait();
        checkSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        starting = true;
        state.ResumeTiming();
        const bool ok = story.Start();
        state.PauseTiming();
        starting = false;
        state.ResumeTiming();
        if (!ok) return state.SkipWithError(story.loader->LastProblem().c_str());
    }
    FileDigests::Observe({});
    PackCounters(state, story);
    // The check's own time, on its thread while the title shows, and the files a start still read.
    state.counters["check_ms"] = 1e3 * checkSeconds / static_cast<double>(state.iterations());
    state.counters["files_read_at_start"] =
        static_cast<double>(readAtStart.load()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChapterStartFirstAfterBackgroundCheck)->Unit(benchmark::kMillisecond);

// Reading and parsing the pack's scripts into one program, nothing else.
void BM_ChapterStartScriptParse(benchmark::State& state) {
    const fs::path pack = BenchAssets() / "Resources/Scenario";
    std::string why;
    auto manifest = PackManifest::Parse(ReadFile(pack / PackManifest::kFileName), why);
    if (!manifest) return state.SkipWithError(why.c_str());
    for (auto _ : state) {
        Program program;
        Diagnostics errors;
        for (const auto& name : manifest->Scripts()) {
            auto parsed = Parser::Parse(name, ReadFile(pack / name));
            program.Add(std::move(parsed.script), errors);
        }
        program.SetEntry(manifest->entry);
        benchmark::DoNotOptimize(program);
    }
}
BENCHMARK(BM_ChapterStartScriptParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
