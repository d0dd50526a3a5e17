/*
 * Sets up what a drawing test needs and takes it down again. A test builds a canvas, hangs images
 * and texts on it with the Make helpers, then calls Frame, which steps the runtime and returns the
 * picture as a texture whose pixels can be compared with Near. The screen size and the audio
 * backend are set through static calls, so each test sets them anew.
 */
#pragma once
// A runtime with an off-screen renderer of the design size (one output pixel per design unit) and
// helpers that build widgets at exact rectangles and read pixels of the drawn frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Texture2D.h"
#include "platform/render/Renderer.h"
#include "platform/ui/AudioBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SilentAudioBackend.h"
#include "platform/ui/Text.h"

namespace rendertest {

using Color32 = engine::Texture2D::Color32;

inline std::shared_ptr<engine::Texture2D> SolidTexture(int w, int h, Color32 c) {
    auto t = std::make_shared<engine::Texture2D>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, c);
    }
    return t;
}

// Compares red, green and blue only; alpha is left out. The tolerance applies to each channel by
// itself, not to their sum.
inline ::testing::AssertionResult Near(Color32 actual, Color32 expected, int tolerance = 2) {
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
        return ::testing::AssertionFailure()
               << "pixel (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
               << ") expected (" << int(expected.r) << ", " << int(expected.g) << ", "
               << int(expected.b) << ") +-" << tolerance;
    }
    return ::testing::AssertionSuccess();
}

constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kRed{255, 0, 0, 255};

class RenderTest : public ::testing::Test {
protected:
    // Tests that resize the renderer change the screen size too, so it is put back to the design
    // size before each test. The renderer is attached last, when there is a runtime and a backend
    // to work with.
    RenderTest() {
        ui::Screen::SetResolution(640, 1136);
        ui::AudioBackend::Install(std::make_shared<ui::SilentAudioBackend>());
        renderer = render::Renderer::Offscreen(640, 1136);
        renderer->Attach(runtime);
    }
    // Drops the renderer while the runtime it is attached to still exists, then takes the backend
    // out so that it does not outlive the test.
    ~RenderTest() override {
        renderer.reset();
        ui::AudioBackend::Install(nullptr);
    }

    engine::Runtime runtime;
    std::unique_ptr<render::Renderer> renderer;

    static engine::GameObject* MakeCanvas(const std::string& name = "Canvas",
                                          int sortingOrder = 0) {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<ui::RectTransform>();
        go->AddComponent<ui::Canvas>()->sortingOrder(sortingOrder);
        return go;
    }
    // (x, y, w, h) inside the parent's rectangle, anchored top-left.
    static engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent,
                                        float x, float y, float w, float h) {
        auto* go = engine::GameObject::Create(name, parent);
        auto* rt = go->AddComponent<ui::RectTransform>();
        // The size is fixed, so a larger parent does not stretch the widget. A positive y leads
        // down: a widget at y 200 starts at row 200 of the frame.
        rt->SetFixed({0, 0}, {w, h});
        rt->anchoredPosition({x, y});
        return go;
    }
    static ui::Image* MakeImage(engine::GameObject* parent, float x, float y, float w, float h,
                                ui::Color color = ui::Color::white()) {
        auto* image = MakeRect("Image", parent, x, y, w, h)->AddComponent<ui::Image>();
        image->color(color);
        return image;
    }
    static ui::Text* MakeText(engine::GameObject* parent, float x, float y, float w, float h,
                              const std::string& text, int size = 32) {
        auto* t = MakeRect("Text", parent, x, y, w, h)->AddComponent<ui::Text>();
        t->text(text);
        t->fontSize(size);
        t->color(ui::Color::white());
        return t;
    }

    // Steps one frame and captures what it drew.
    std::shared_ptr<engine::Texture2D> Frame() {
        // The step comes first so that changes made by the test, and the layout that follows from
        // them, are in the captured frame.
        runtime.Step();
        return renderer->Capture();
    }
};

}  // namespace rendertest
