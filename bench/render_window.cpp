// Start-up of the game window: from nothing to the title's first frame on the screen. Needs a
// display (run it under xvfb-run, see render_startup.sh); without one it says so and skips.
//
//   render_window                 Google Benchmark: window, renderer, title scene, first frame
//   render_window --first-frame   the same once, timed from main(), then exits (for the script)
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "game/GameScenes.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Renderer.h"
#include "platform/ui/AudioBackend.h"
#include "platform/ui/SilentAudioBackend.h"

namespace {

bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

// Everything the game does before its first frame is seen, once.
void OpenTitle() {
    engine::Runtime runtime;
    game::RegisterGameScenes();
    engine::SceneManager::LoadScene(game::kFirstScene);
    auto renderer = render::Renderer::Windowed();
    renderer->Attach(runtime);
    runtime.Step();  // the scene loads at the end of this frame
    runtime.Step();  // drawn and presented
    if (renderer->framesPainted() == 0) throw std::runtime_error("nothing was drawn");
}

void BM_WindowStartupToFirstFrame(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 720x1280x24\"");
        return;
    }
    for (auto _ : state) OpenTitle();
}
BENCHMARK(BM_WindowStartupToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Debug::SetStderrLevel(engine::LogLevel::Warning);  // the game's own start-up lines
    ui::AudioBackend::Install(std::make_shared<ui::SilentAudioBackend>());
    if (argc > 1 && std::strcmp(argv[1], "--first-frame") == 0) {
        if (!HaveDisplay()) {
            std::cerr << "render_window: no display\n";
            return 1;
        }
        OpenTitle();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        std::cout << ms << "\n";
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
