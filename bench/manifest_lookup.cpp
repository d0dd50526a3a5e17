// Manifest look-ups and the pack lint at 7,000 files. Every picture or sound a script names is
// looked up in the manifest under each name it may have (Bg/x.png, then .jpg, ...), by the game
// when it shows it and by lint for every line that names one, so a look-up that grows with the
// pack makes lint grow with its square.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/scenario/Linter.h"
#include "platform/scenario/PackManifest.h"
#include "platform/scenario/ScenarioPack.h"

#include "bench/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace scenario;

using bench::TempFolder;

constexpr int kFiles = 7000;
constexpr int kScripts = 10;

// A 1×1 PNG: lint reads every picture's header.
constexpr char kPng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00"
    "\x01\x08\x06\x00"
    "\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63\x64\x60\xf8\x5f\x0f\x00"
    "\x02\x87\x01\x80"
    "\xeb\x47\xba\x92\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

struct Resource {
    ResourceKind kind;
    std::string name;
};

// kFiles - kScripts pictures and sounds, named short: a manifest may not pass 1 MiB; every fourth
// picture is a JPEG, so its look-up misses the .png name first.
std::vector<Resource> Resources() {
    std::vector<Resource> out;
    for (int i = 0; out.size() < kFiles - kScripts; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 4) {
            case 0:
                out.push_back({ResourceKind::Background, "b" + n});
                break;
            case 1:
                out.push_back({ResourceKind::Character, "c" + n});
                break;
            case 2:
                out.push_back({ResourceKind::Sound, "s" + n});
                break;
            default:
                out.push_back({ResourceKind::Music, "m" + n});
                break;
        }
    }
    return out;
}

std::string FileName(const Resource& r, int index) {
    auto candidates = ScenarioPack::ResourceCandidates(r.kind, r.name);
    bool picture = r.kind == ResourceKind::Background || r.kind == ResourceKind::Character;
    return picture && index % 8 == 0 ? candidates[1] : candidates[0];
}

// A pack of kFiles files whose scripts name every picture and sound once.
const fs::path& LintPack() {
    static const TempFolder dir{[] {
        fs::path d = bench::NewFolder("velmira-bench-manifest");
        auto resources = Resources();
        std::vector<std::string> scripts(kScripts);
        for (int s = 0; s < kScripts; ++s) scripts[s] = "*开始" + std::to_string(s) + "\n";
        std::mt19937 random(7);
        std::string sound(1024, '\0');
        for (auto& c : sound) c = static_cast<char>(random());
        for (std::size_t i = 0; i < resources.size(); ++i) {
            const auto& r = resources[i];
            fs::path file = d / FileName(r, static_cast<int>(i));
            fs::create_directories(file.parent_path());
            bool picture = r.kind == ResourceKind::Background || r.kind == ResourceKind::Character;
            std::ofstream(file, std::ios::binary)
                << (picture ? std::string(kPng, sizeof kPng - 1) : sound);
            std::string& script = scripts[i % kScripts];
            switch (r.kind) {
                case ResourceKind::Background:
                    script += "@bg " + r.name + "\n";
                    break;
                case ResourceKind::Character:
                    script += "@show 甲 " + r.name + "\n";
                    break;
                case ResourceKind::Sound:
                    script += "@se " + r.name + "\n";
                    break;
                case ResourceKind::Music:
                    script += "@bgm " + r.name + "\n";
                    break;
            }
            script += "雨停了。\n";
        }
        for (int s = 0; s < kScripts; ++s) {
            std::ofstream(d / ("chapter" + std::to_string(s) + ".txt"), std::ios::binary)
                << scripts[s];
        }
        std::ofstream(d / PackManifest::kFileName, std::ios::binary)
            << PackManifest::Describe(d).ToJson();
        return d;
    }()};
    return dir.path;
}

// Every resource looked up as the game's FindResource does: its candidates until one is listed.
void BM_ManifestFind(benchmark::State& state) {
    std::ifstream in(LintPack() / PackManifest::kFileName, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::string why;
    auto manifest = PackManifest::Parse(text, why);
    if (!manifest) return state.SkipWithError(why.c_str());
    std::vector<std::vector<std::string>> lookups;
    for (const auto& r : Resources())
        lookups.push_back(ScenarioPack::ResourceCandidates(r.kind, r.name));
    std::int64_t found = 0;
    for (auto _ : state) {
        for (const auto& candidates : lookups) {
            for (const auto& c : candidates) {
                if (manifest->Find(c)) {
                    ++found;
                    break;
                }
            }
        }
    }
    if (found != static_cast<std::int64_t>(state.iterations() * lookups.size())) {
        state.SkipWithError("a listed file was not found");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lookups.size()));
    state.counters["files"] = static_cast<double>(manifest->files().size());
}
BENCHMARK(BM_ManifestFind)->Unit(benchmark::kMicrosecond);

void BM_LintPack(benchmark::State& state) {
    const fs::path& dir = LintPack();
    Diagnostics problems;
    for (auto _ : state) problems = Linter::LintPack(dir);
    if (!problems.empty())
        state.SkipWithError(
            ("the generated pack is not clean: " + problems.front().ToString()).c_str());
    state.counters["files"] = kFiles;
}
BENCHMARK(BM_LintPack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
