// What the first play of a shipped sound costs: the mixer decodes a clip whole on its first play
// and keeps the samples while it lives, so a track's decode time is a hitch at its @bgm and its
// decoded size stays in memory.
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/render/MixerAudioBackend.h"

namespace {

std::string ReadAsset(const std::string& relative) {
    std::ifstream in(std::string(VELMIRA_SOURCE_ROOT) + "/assets/Resources/" + relative,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void DecodeFirstPlay(benchmark::State& state, const char* asset) {
    render::MixerAudioBackend mixer;  // the device and format the game decodes for
    const std::string bytes = ReadAsset(asset);
    if (bytes.empty()) {
        state.SkipWithError("asset missing");
        return;
    }
    std::size_t decoded = 0;
    for (auto _ : state) {
        Mix_Chunk* chunk =
            Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk) {
            state.SkipWithError(Mix_GetError());
            return;
        }
        decoded = chunk->alen;
        Mix_FreeChunk(chunk);
    }
    state.counters["encoded_KB"] = static_cast<double>(bytes.size()) / 1024;
    state.counters["decoded_MB"] = static_cast<double>(decoded) / (1024 * 1024);
}

BENCHMARK_CAPTURE(DecodeFirstPlay, longest_track, "Scenario/Bgm/credits.ogg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeFirstPlay, title_track, "Scenario/Bgm/title.ogg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeFirstPlay, rain_ambience, "Scenario/Se/rain.ogg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeFirstPlay, button_click, "Sounds/button.ogg")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // No sound card needed: the dummy driver opens a device of the usual format.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
