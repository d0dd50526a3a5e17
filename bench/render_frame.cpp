// Drawing cost off-screen at the design size: a screen with a dialog, 20 texts and 10 pictures,
// redrawn while it animates and while it stands still; text rendered cold; screenshots encoded;
// the compositor's own loops on full-screen pictures and a block of text.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/render/ImageEncoder.h"
#include "platform/render/Raster.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlDeleter.h"
#include "platform/ui/AudioBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SilentAudioBackend.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace {

// Times the drawing of a fixed widget scene, the encoding of captures of it, and the raster loops
// with no scene at all. The scene and capture benchmarks each build a Setup, which attaches an
// off-screen renderer to a runtime, creates the Screen and runs two frames before timing starts.
// The frame benchmarks then change a widget, or nothing, and call Step, so one iteration is one
// frame. The raster benchmarks prepare their pixels first and call Raster directly in the loop.
// Pictures are computed from pixel coordinates, so runs work on the same input.
engine::GameObject* Rect(const char* name, engine::GameObject* parent, float x, float y, float w,
                         float h) {
    auto* go = engine::GameObject::Create(name, parent);
    auto* rt = go->AddComponent<ui::RectTransform>();
    rt->SetFixed({0, 0}, {w, h});
    rt->anchoredPosition({x, y});
    return go;
}

// The byte casts wrap modulo 256, giving repeating ramps; a different seed shifts the first
// channel, so pictures of one size still differ.
std::shared_ptr<engine::Texture2D> Picture(int w, int h, bool alpha, int seed) {
    auto t = std::make_shared<engine::Texture2D>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Alpha climbs from left to right and stops short of 255: at w = 110, column 0 gets 0,
            // column 55 gets 127 and column 109 gets 252.
            const auto a = static_cast<std::uint8_t>(alpha ? (x * 255 / w) : 255);
            t->SetPixel(
                x, y,
                {static_cast<std::uint8_t>(x + seed), static_cast<std::uint8_t>(y * 3), 140, a});
        }
    }
    return t;
}

ui::Text* Label(engine::GameObject* parent, float x, float y, float w, float h,
                const std::string& s, int size) {
    auto* t = Rect("Text", parent, x, y, w, h)->AddComponent<ui::Text>();
    t->text(s);
    t->fontSize(size);
    t->color(ui::Color(0.93f, 0.9f, 0.85f, 1));
    return t;
}

// The screen of the benchmarks; `dialogGroup` fades the dialog.
struct Screen {
    // Holds the twenty lines on the canvas, not the dialog's message or button labels; the
    // benchmarks index it and loop over it.
    std::vector<ui::Text*> texts;
    ui::CanvasGroup* dialogGroup = nullptr;

    Screen() {
        auto* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
        Rect("Background", canvas, 0, 0, 640, 1136)
            ->AddComponent<ui::RawImage>()
            ->texture(Picture(640, 1136, false, 0));
        for (int i = 0; i < 10; ++i) {
            // Five columns by two rows: i = 7 is column 2, row 1, so x = 20 + 244 = 264 and y = 40
            // + 170 = 210. The second row ends at 360, above the first text at 380.
            auto* image =
                Rect("Picture", canvas, 20.0f + (i % 5) * 122, 40.0f + (i / 5) * 170, 110, 150)
                    ->AddComponent<ui::Image>();
            image->sprite(ui::Sprite::Create(Picture(110, 150, true, i * 20)));
        }
        for (int i = 0; i < 20; ++i) {
            // Both numbers in the string depend on i, so no two lines share a text. The last line
            // starts at 380 + 19 * 36 = 1064 and ends at 1098, inside the 1136 height.
            texts.push_back(Label(canvas, 30, 380.0f + i * 36, 580, 34,
                                  "第" + std::to_string(i + 1) + "章　雾港的夜晚，线索与真相（" +
                                      std::to_string(i) + "）",
                                  26));
        }
        auto* dialog = Rect("Dialog", canvas, 0, 0, 640, 1136);
        dialogGroup = dialog->AddComponent<ui::CanvasGroup>();
        Rect("Shade", dialog, 0, 0, 640, 1136)
            ->AddComponent<ui::Image>()
            ->color(ui::Color(0, 0, 0, 0.6f));
        auto* panel = Rect("Panel", dialog, 60, 380, 520, 360);
        // Frames are sliced pictures drawn at twice the design size, as the skin's are.
        auto* panelImage = panel->AddComponent<ui::Image>();
        panelImage->sprite(ui::Sprite::Create(Picture(128, 128, true, 7)));
        // The border belongs to the sprite, so the sprite has to be set first. 48 pixels on each
        // side of a 128-pixel picture leave a middle of 32.
        panelImage->sprite()->border({48, 48, 48, 48});
        panelImage->type(ui::Image::Type::Sliced);
        panelImage->pixelsPerUnitMultiplier(2);
        auto* message = Label(
            panel, 30, 30, 460, 200,
            "广告正在准备，\n请再试一次。你确定要回到标题画面吗？当前的进度会被自动保存。", 30);
        message->alignment(ui::TextAnchor::MiddleCenter);
        for (int b = 0; b < 2; ++b) {
            // The buttons span 40 to 240 and 280 to 480, which leaves the same 40 margin at both
            // sides of the 520-wide panel.
            auto* button = Rect("Button", panel, 40.0f + b * 240, 260, 200, 72);
            auto* buttonImage = button->AddComponent<ui::Image>();
            buttonImage->sprite(ui::Sprite::Create(Picture(96, 80, true, 30 + b)));
            buttonImage->sprite()->border({32, 32, 32, 32});
            buttonImage->type(ui::Image::Type::Sliced);
            buttonImage->pixelsPerUnitMultiplier(2);
            Label(button, 0, 0, 200, 72, b == 0 ? "是" : "否", 32)
                ->alignment(ui::TextAnchor::MiddleCenter);
        }
    }
};

struct Setup {
    // Declared first and so destroyed last: the renderer attached to it is gone before the runtime
    // is.
    engine::Runtime runtime;
    std::unique_ptr<render::Renderer> renderer;
    std::unique_ptr<Screen> screen;
    Setup() {
        ui::AudioBackend::Install(std::make_shared<ui::SilentAudioBackend>());
        renderer = render::Renderer::Offscreen(640, 1136);
        renderer->Attach(runtime);
        screen = std::make_unique<Screen>();
        // Two untimed frames keep the cost of the first draw out of the measured loops.
        runtime.RunFrames(2);
    }
    // Takes things down in the reverse order of the constructor. Screen holds only raw pointers,
    // so resetting it drops those handles and does not itself destroy the game objects.
    ~Setup() {
        screen.reset();
        renderer.reset();
        ui::AudioBackend::Install(nullptr);
    }
};

// A frame in which the dialog fades: everything on the screen is drawn again.
void BM_FullFrameDialogTextsPictures(benchmark::State& state) {
    Setup s;
    float alpha = 1;
    for (auto _ : state) {
        // Falls by 0.001 a frame from 1 to about 0.6, then jumps back to 1, roughly 400 frames a
        // cycle. The value differs from the previous frame's each time, so the fade never pauses.
        alpha = alpha > 0.6f ? alpha - 0.001f : 1.0f;
        s.screen->dialogGroup->alpha(alpha);
        s.runtime.Step();
    }
    state.SetLabel(s.renderer->target().Describe());
}
// Each repetition runs the function again with a fresh Setup; only the statistics over the five
// are printed.
BENCHMARK(BM_FullFrameDialogTextsPictures)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A frame in which one text changes colour: the whole screen is painted again, dialog opaque.
void BM_FullFrameRepainted(benchmark::State& state) {
    Setup s;
    int n = 0;
    for (auto _ : state) {
        // Green alternates 1, 0, 1, 0, so the colour set is never the one the text already has.
        s.screen->texts[0]->color(ui::Color(1, static_cast<float>(++n % 2), 1, 1));
        s.runtime.Step();
    }
    // No starting count is subtracted, so whatever the two frames in Setup painted is included.
    state.SetLabel(std::to_string(s.renderer->framesPainted()) + " frames painted");
}
BENCHMARK(BM_FullFrameRepainted)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same screen standing still.
void BM_StaticScreenRedrawn(benchmark::State& state) {
    Setup s;
    for (auto _ : state) s.runtime.Step();
    state.SetLabel(std::to_string(s.renderer->framesDrawn()) + " frames drawn");
}
BENCHMARK(BM_StaticScreenRedrawn)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Every text changes every frame (the worst case the text cache has).
void BM_FrameWithEveryTextNew(benchmark::State& state) {
    Setup s;
    int n = 0;
    for (auto _ : state) {
        ++n;
        // n only grows, so a string from an earlier frame does not come back during the run.
        for (auto* t : s.screen->texts) t->text("线索" + std::to_string(n) + "：雾港的夜晚");
        s.runtime.Step();
    }
}
BENCHMARK(BM_FrameWithEveryTextNew)->Unit(benchmark::kMillisecond);

// Capture is inside the loop, so the time covers taking the picture as well as encoding it. No
// Step runs between iterations, so the scene stays as Setup left it.
void BM_CaptureAsPng(benchmark::State& state) {
    Setup s;
    for (auto _ : state)
        benchmark::DoNotOptimize(render::ImageEncoder::EncodeToPNG(*s.renderer->Capture()));
}
BENCHMARK(BM_CaptureAsPng)->Unit(benchmark::kMillisecond);

void BM_CaptureAsJpeg(benchmark::State& state) {
    Setup s;
    for (auto _ : state)
        benchmark::DoNotOptimize(render::ImageEncoder::EncodeToJPG(*s.renderer->Capture()));
}
BENCHMARK(BM_CaptureAsJpeg)->Unit(benchmark::kMillisecond);

// The compositor alone on full-screen pictures: a decoded 640 x 1136 picture taken in, then drawn
// scaled into a frame of the window's size.
std::vector<std::uint8_t> PictureBytes(int w, int h, bool alpha) {
    // Widening to size_t before multiplying keeps the byte count out of int arithmetic; 640 x 1136
    // needs 2,907,520 bytes.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            p[0] = static_cast<std::uint8_t>(x * 7 + y);
            p[1] = static_cast<std::uint8_t>(y * 3);
            p[2] = static_cast<std::uint8_t>(x ^ y);
            // Alpha runs diagonally through 0 to 255, so transparent, translucent and opaque
            // pixels all occur: x + y = 255 gives 255, and the next pixel gives 0.
            p[3] = static_cast<std::uint8_t>(alpha ? (x + y) % 256 : 255);
        }
    }
    return rgba;
}

void BM_RasterAssign(benchmark::State& state) {
    const bool alpha = state.range(0) != 0;
    const auto rgba = PictureBytes(640, 1136, alpha);
    // Kept across iterations, so after the first pass Assign works on an image that has already
    // been filled.
    render::Raster::Image image;
    for (auto _ : state) {
        image.Assign(640, 1136, rgba.data());
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.SetLabel(alpha ? "with alpha" : "opaque");
}
BENCHMARK(BM_RasterAssign)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Args: target width and height, the picture has alpha, the tint is translucent.
void BM_RasterDrawScaled(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const bool alpha = state.range(2) != 0, tinted = state.range(3) != 0;
    render::Raster::Image image;
    // The byte vector is a temporary that dies with this statement, so Assign must be done with
    // the pointer when it returns.
    image.Assign(640, 1136, PictureBytes(640, 1136, alpha).data());
    // The surface owns the pixels and the raster gets a plain pointer to it, so the frame is
    // declared first and outlives the raster.
    render::SurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
    render::Raster raster(frame.get());
    const render::Raster::Rgba tint{255, 255, 255, static_cast<std::uint8_t>(tinted ? 200 : 255)};
    for (auto _ : state) {
        // The frame is not cleared between iterations; each draw lands on the result of the last.
        raster.DrawImage(image, {0, 0, 640, 1136}, {0, 0, w, h}, tint);
        benchmark::DoNotOptimize(frame->pixels);
    }
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + (alpha ? " alpha" : " opaque") +
                   (tinted ? " tinted" : ""));
}
// 540 x 960 shrinks the picture to about 0.84 of its size and 720 x 1280 enlarges it 1.125 times,
// so both directions of scaling are timed.
BENCHMARK(BM_RasterDrawScaled)
    ->Args({540, 960, 0, 0})
    ->Args({720, 1280, 0, 0})
    ->Args({540, 960, 1, 1})
    ->Unit(benchmark::kMicrosecond);

// A block of text as the text renderer hands it over: lines of strokes with soft edges, mostly
// empty between them. Args: target width and height (the mask's own size draws it unscaled).
void BM_RasterDrawMask(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    render::Raster::Mask mask{580, 400, std::vector<std::uint8_t>(580 * 400)};
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            // Cells of 29 x 40 divide the 580 x 400 mask into ten lines of twenty glyphs.
            const int inLine = y % 40, inGlyph = x % 29;
            // Strokes fill rows 7 to 33 of a line: bars two pixels wide every seven columns,
            // crossed by bars two rows high every nine rows. Columns 26 to 28 stay empty as the
            // gap between glyphs.
            const bool stroke =
                inLine > 6 && inLine < 34 && (inGlyph % 7 < 2 || inLine % 9 < 2) && inGlyph < 26;
            // The first column of each group of seven is the soft edge: inGlyph 7 gets 120, 8 gets
            // 255, and 10 gets 255 only where a crossbar passes.
            mask.coverage[static_cast<std::size_t>(y) * mask.width + x] =
                stroke ? static_cast<std::uint8_t>(inGlyph % 7 == 0 ? 120 : 255) : 0;
        }
    }
    render::SurfacePtr frame(
        SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888));
    render::Raster raster(frame.get());
    raster.Clear({40, 30, 20, 255});
    for (auto _ : state) {
        raster.DrawMask(mask, {10, 20, w, h}, {240, 230, 220, 255});
        benchmark::DoNotOptimize(frame->pixels);
    }
    state.SetLabel(w == mask.width ? "unscaled" : "scaled");
}
// The first pair equals the mask's size; the second stretches it by about 1.07 and 1.1, and from
// offset 10, 20 still ends inside the 640 x 480 frame.
BENCHMARK(BM_RasterDrawMask)->Args({580, 400})->Args({620, 440})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Off-screen drawing needs no display; keep SDL from looking for one or for a sound card.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The final 0 keeps a value already in the environment, so a driver chosen by the caller wins.
    // Both variables must be set before SDL starts the subsystems that read them.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
