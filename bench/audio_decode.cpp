// What the first play of a shipped sound costs. A short sound is decoded whole on its first play
// and its samples kept while the clip is in use, so its decode time is a hitch and its decoded size
// stays in memory; that is why music streams instead (StreamStart): only the stream's start is
// paid up front, and the samples are decoded a buffer at a time as it plays.
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/engine/Runtime.h"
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
    if (!mixer.Open()) {
        state.SkipWithError("no audio device");
        return;
    }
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

// Starting a track as the game does (load the stream over the encoded bytes, start it, stop it).
void StreamStart(benchmark::State& state, const char* asset) {
    render::MixerAudioBackend mixer;
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = asset;
    clip->bytes = std::make_shared<const std::string>(ReadAsset(asset));
    if (clip->bytes->empty() || !mixer.Open()) {
        state.SkipWithError("asset or audio device missing");
        return;
    }
    ui::AudioPlayRequest request;
    request.clip = clip;
    request.loop = true;
    request.stream = true;
    for (auto _ : state) {
        const int voice = mixer.Play(request);
        if (!voice) {
            state.SkipWithError("the stream did not start");
            return;
        }
        mixer.Stop(voice);
    }
    state.counters["encoded_KB"] = static_cast<double>(clip->bytes->size()) / 1024;
    state.counters["decoded_MB"] = 0;  // nothing is held decoded beyond the mixer's buffer
}

// The game's quit with music playing: what the main thread waits for when the backend ends.
void QuitWhilePlaying(benchmark::State& state) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "title";
    clip->bytes = std::make_shared<const std::string>(ReadAsset("Scenario/Bgm/title.ogg"));
    ui::AudioPlayRequest request;
    request.clip = clip;
    request.loop = true;
    request.stream = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto mixer = std::make_unique<render::MixerAudioBackend>();
        if (!mixer->Play(request)) {
            state.SkipWithError("the stream did not start");
            return;
        }
        SDL_Delay(50);  // the device is well into its buffers
        state.ResumeTiming();
        mixer.reset();
    }
}
// A tap after the device closed for silence: what the Play of the button's click costs the calling
// (main) thread, the device's opening included when it is done there.
void SoundAfterSilence(benchmark::State& state) {
    engine::Runtime runtime;             // runs the idle check an ended sound posts
    render::MixerAudioBackend mixer(0);  // closes as soon as nothing is live
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "button";
    clip->bytes = std::make_shared<const std::string>(ReadAsset("Sounds/button.ogg"));
    ui::AudioPlayRequest request;
    request.clip = clip;
    int voice = mixer.Play(request);
    if (!mixer.DeviceOpen()) {
        state.SkipWithError("no audio device");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        mixer.Stop(voice);
        runtime.Step();
        mixer.DeviceOpen();  // the close is done
        state.ResumeTiming();
        voice = mixer.Play(request);
        state.PauseTiming();
        mixer.DeviceOpen();  // the open is done, wherever it ran
        state.ResumeTiming();
    }
}
// The game's first sound, which opens the device: what its Play costs the calling thread. With
// SDL_AUDIODRIVER set but empty, SDL tries every driver it has, as on a player's machine.
void FirstSound(benchmark::State& state) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "button";
    clip->bytes = std::make_shared<const std::string>(ReadAsset("Sounds/button.ogg"));
    ui::AudioPlayRequest request;
    request.clip = clip;
    for (auto _ : state) {
        state.PauseTiming();
        auto mixer = std::make_unique<render::MixerAudioBackend>();
        state.ResumeTiming();
        mixer->Play(request);
        state.PauseTiming();
        mixer->DeviceOpen();  // the open is done, wherever it ran
        mixer.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstSound)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK(SoundAfterSilence)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK(QuitWhilePlaying)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_CAPTURE(StreamStart, longest_track, "Scenario/Bgm/credits.ogg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StreamStart, title_track, "Scenario/Bgm/title.ogg")
    ->Unit(benchmark::kMillisecond);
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
