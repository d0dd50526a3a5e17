#pragma once
// A runtime with a 640 x 1136 screen and a fresh silent audio backend, and helpers that build
// widgets at exact design rectangles.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/AudioBackend.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SilentAudioBackend.h"
#include "platform/ui/Text.h"

namespace uitest {

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        ui::Screen::SetResolution(640, 1136);
        audio = std::make_shared<ui::SilentAudioBackend>();
        ui::AudioBackend::Install(audio);
    }
    ~UiTest() override { ui::AudioBackend::Install(nullptr); }

    engine::Runtime runtime;
    std::shared_ptr<ui::SilentAudioBackend> audio;

    static engine::GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<ui::Canvas>()->sortingOrder(sortingOrder);
        return go;
    }

    // An object whose rectangle is (x, y, w, h) inside its parent's rectangle, top-left anchored.
    static engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent, float x, float y,
                                        float w, float h) {
        auto* go = engine::GameObject::Create(name, parent);
        auto* rt = go->AddComponent<ui::RectTransform>();
        rt->SetFixed({0, 0}, {w, h});
        rt->anchoredPosition({x, y});
        return go;
    }

    static ui::Image* MakeImage(const std::string& name, engine::GameObject* parent, float x, float y, float w,
                                float h) {
        return MakeRect(name, parent, x, y, w, h)->AddComponent<ui::Image>();
    }

    // A button with an Image background and a caption Text child.
    static ui::Button* MakeButton(const std::string& name, engine::GameObject* parent, float x, float y, float w,
                                  float h, const std::string& caption = {}) {
        auto* go = MakeRect(name, parent, x, y, w, h);
        go->AddComponent<ui::Image>();
        auto* button = go->AddComponent<ui::Button>();
        if (!caption.empty()) {
            auto* label = engine::GameObject::Create("Text", go);
            label->AddComponent<ui::RectTransform>()->SetStretch();
            label->AddComponent<ui::Text>()->text(caption);
        }
        return button;
    }

    // A mouse press and release at a design point: one frame, dispatched as a click in it.
    void Tap(float x, float y) {
        engine::Vector2 screen = ui::Canvas::DesignToScreen({x, y});
        ui::Input::QueueMouseDown(screen);
        ui::Input::QueueMouseUp(screen);
        runtime.Step();
    }
};

inline void ExpectRect(const ui::Rect& actual, const ui::Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

}  // namespace uitest
