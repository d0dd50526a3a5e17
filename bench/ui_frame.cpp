// A frame's cost as the widget tree grows: a scrolling list of rows (a background picture and a
// text each, stacked by a layout group, sized by a content fitter, clipped by its view port)
// under a title, drawn off-screen at the design size through the whole frame: layout, draw list
// and painting. Measured standing still and with one visible row's text changing every frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Renderer.h"
#include "platform/ui/AudioBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/SilentAudioBackend.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

// Every allocation of the process is counted, so that a frame's own show as allocs/frame.
std::atomic<std::uint64_t> allocations{0};

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The replaced new hands out malloc's memory, so free is its match (g++ cannot tell).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::GameObject;

GameObject* Box(const char* name, GameObject* parent, float x, float y, float w, float h) {
    auto* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<ui::RectTransform>();
    rt->SetFixed({0, 0}, {w, h});
    rt->anchoredPosition({x, y});
    return go;
}

ui::Text* Label(GameObject* parent, const std::string& s, int size) {
    auto* go = GameObject::Create("Label", parent);
    go->AddComponent<ui::RectTransform>()->SetStretch(16, 4, 16, 4);
    auto* t = go->AddComponent<ui::Text>();
    t->text(s);
    t->fontSize(size);
    t->alignment(ui::TextAnchor::MiddleLeft);
    t->color(ui::Color(0.93f, 0.9f, 0.85f, 1));
    return t;
}

// The list screen with `rows` rows.
struct ListScreen {
    std::vector<ui::Text*> rowTexts;

    explicit ListScreen(int rows) {
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
        Box("Background", canvas, 0, 0, 640, 1136)
            ->AddComponent<ui::Image>()
            ->color(ui::Color(0.1f, 0.12f, 0.16f, 1));
        Label(Box("Title", canvas, 0, 20, 640, 80), "回想　雾港的夜晚", 36);

        auto* view = Box("View", canvas, 20, 120, 600, 980);
        view->AddComponent<ui::RectMask2D>();
        auto* scroll = view->AddComponent<ui::ScrollRect>();
        scroll->horizontal(false);
        auto* content = GameObject::Create("Content", view);
        auto* crt = content->AddComponent<ui::RectTransform>();
        crt->anchorMin({0, 0});
        crt->anchorMax({1, 0});
        crt->pivot({0.5f, 0});
        crt->sizeDelta({0, 0});
        auto* group = content->AddComponent<ui::VerticalLayoutGroup>();
        group->spacing(4);
        group->childForceExpandHeight(false);
        content->AddComponent<ui::ContentSizeFitter>()->verticalFit(ui::FitMode::PreferredSize);
        scroll->content(crt);
        scroll->viewport(view->GetComponent<ui::RectTransform>());

        for (int i = 0; i < rows; ++i) {
            auto* row = GameObject::Create("Row", content);
            row->AddComponent<ui::RectTransform>();
            row->AddComponent<ui::LayoutElement>()->preferredHeight(44);
            row->AddComponent<ui::Image>()->color(i % 2 ? ui::Color(0.2f, 0.22f, 0.28f, 1)
                                                        : ui::Color(0.16f, 0.18f, 0.24f, 1));
            rowTexts.push_back(Label(row, "第" + std::to_string(i + 1) + "句　灯塔的钟声", 24));
        }
    }
};

struct Setup {
    engine::Runtime runtime;
    std::unique_ptr<render::Renderer> renderer;
    std::unique_ptr<ListScreen> screen;
    explicit Setup(int rows) {
        ui::AudioBackend::Install(std::make_shared<ui::SilentAudioBackend>());
        renderer = render::Renderer::Offscreen(640, 1136);
        renderer->Attach(runtime);
        screen = std::make_unique<ListScreen>(rows);
        runtime.RunFrames(3);
    }
    ~Setup() {
        screen.reset();
        renderer.reset();
        ui::AudioBackend::Install(nullptr);
    }
};

struct Before {
    std::uint64_t painted, inPart, allocated;
};

Before Start(const Setup& s) {
    return {s.renderer->framesPainted(), s.renderer->framesPaintedInPart(), allocations.load()};
}

void Report(benchmark::State& state, const Setup& s, const Before& before) {
    state.SetLabel(std::to_string(s.renderer->framesPainted() - before.painted) + " of " +
                   std::to_string(state.iterations()) + " frames painted, " +
                   std::to_string(s.renderer->framesPaintedInPart() - before.inPart) + " in part");
    state.counters["allocs/frame"] = static_cast<double>(allocations.load() - before.allocated) /
                                     static_cast<double>(state.iterations());
}

// Nothing changes from frame to frame.
void BM_UiStandingFrame(benchmark::State& state) {
    Setup s(static_cast<int>(state.range(0)));
    const Before before = Start(s);
    for (auto _ : state) s.runtime.Step();
    Report(state, s, before);
}
BENCHMARK(BM_UiStandingFrame)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

// The text of one row on screen changes every frame (a new text each time, as a counter's).
void BM_UiOneTextChange(benchmark::State& state) {
    Setup s(static_cast<int>(state.range(0)));
    ui::Text* text = s.screen->rowTexts[std::min<std::size_t>(5, s.screen->rowTexts.size() - 1)];
    int n = 0;
    const Before before = Start(s);
    for (auto _ : state) {
        text->text("第6句　灯塔的钟声（" + std::to_string(++n % 1000) + "）");
        s.runtime.Step();
    }
    Report(state, s, before);
}
BENCHMARK(BM_UiOneTextChange)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Off-screen drawing needs no display; keep SDL from looking for one or for a sound card.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
