/*
 * Checks how the camera's viewport, its orthographic size and the mapping of presses follow the
 * shape of the window. The first tests put one component on a plain camera; the later ones let
 * CameraAspectRig build the camera, resize the window under it and finally send presses through a
 * canvas. The resolution is shared static state that takes effect while a component is being
 * added, so it is set before the camera is built. Later changes are picked up by the rig in
 * runtime.Step().
 */
#include <gtest/gtest.h>

#include "game/scenes/CameraAspectComponents.h"
#include "game/scenes/CameraAspectComponents2.h"
#include "game/scenes/CameraAspectRig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
    // The resolution is static and would leak into the next test. The runtime member is still
    // alive here and is destroyed afterwards.
    void TearDown() override {
        ui::Screen::SetResolution(ui::Screen::kDefaultWidth, ui::Screen::kDefaultHeight);
    }
    ui::Camera* MakeCamera() {
        return engine::GameObject::Create("Main Camera")->AddComponent<ui::Camera>();
    }
    engine::Runtime runtime;
};

void ExpectRect(const ui::Rect& actual, const ui::Rect& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

}  // namespace

// The design is 640x1136, an aspect of 0.5634. At 1536x2048 (0.75) the width is 0.5634 / 0.75 =
// 0.7512, rounded to 0.75, with 0.12 to its left. At 720x1600 (0.45) the height is 0.45 / 0.5634 =
// 0.7987, rounded to 0.8, with 0.1 below.
TEST_F(CameraTest, LetterboxViewportIsRoundedToTwoDecimalsAndTheComponentGoes) {
    struct Case {
        int width, height;
        ui::Rect viewport;
    } cases[] = {
        {1080, 1920, {0, 0, 1, 1}},          // height round(0.9984) = 1
        {1536, 2048, {0.12f, 0, 0.75f, 1}},  // wider than the design
        {640, 1136, {0, 0, 1, 1}},           // the design itself: nothing touched
        {720, 1600, {0, 0.1f, 1, 0.8f}},     // taller: bars above and below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ui::Screen::SetResolution(c.width, c.height);
        ui::Camera* camera = MakeCamera();
        auto* fit = camera->gameObject()->AddComponent<CameraAspectComponents>();
        // The raw pointer cannot tell whether the component still lives; the Ref turns false once
        // it is gone.
        engine::Ref<CameraAspectComponents> ref(fit);
        // No frame has run yet, so the viewport has to be set while the component is being added.
        EXPECT_FLOAT_EQ(camera->rect().x, c.viewport.x);
        EXPECT_FLOAT_EQ(camera->rect().y, c.viewport.y);
        EXPECT_FLOAT_EQ(camera->rect().width, c.viewport.width);
        EXPECT_FLOAT_EQ(camera->rect().height, c.viewport.height);
        runtime.Step();
        EXPECT_FALSE(ref) << "removes itself";
        engine::Object::Destroy(camera->gameObject());
        runtime.Step();
    }
}

// 0.125 and 0.375 are exact in binary, so these are true halves: 12.5 goes to 12 and 37.5 to 38.
// Rounding halves up would give 0.13 for the first, cutting digits off would give 0.37 for the
// second.
TEST_F(CameraTest, HalvesRoundToEven) {
    EXPECT_FLOAT_EQ(CameraAspectComponents::Round(0.125f), 0.12f);
    EXPECT_FLOAT_EQ(CameraAspectComponents::Round(0.375f), 0.38f);
    EXPECT_FLOAT_EQ(CameraAspectComponents::Round(0.9984f), 1.0f);
}

TEST_F(CameraTest, BarsArePaintedBlackOverTheWholeScreenAndTheViewportKept) {
    ui::Screen::SetResolution(1536, 2048);
    ui::Camera* camera = MakeCamera();
    camera->gameObject()->AddComponent<CameraAspectComponents>();
    // Called by hand before any Step, while the component is still attached to the camera.
    camera->RunPreCull();
    auto clears = camera->TakeClearRequests();
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_FLOAT_EQ(clears[0].viewport.width, 1.0f);
    EXPECT_FLOAT_EQ(clears[0].viewport.height, 1.0f);
    EXPECT_EQ(clears[0].color.a, 1.0f);
    EXPECT_EQ(clears[0].color.r, 0.0f);
    // The clear spans the full window, yet the camera must keep drawing on 0.75 of the width.
    EXPECT_FLOAT_EQ(camera->rect().width, 0.75f);
}

// The limit here is 9:16, not the design's own aspect. Below it the size becomes height / width *
// 640 / 2, which is 693.3 for 1080x2340, and the background alpha rises to 0.1. Otherwise the size
// is 5 and the alpha stays as it was.
TEST_F(CameraTest, NarrowScreensGrowTheOrthographicSize) {
    struct Case {
        int width, height;
        float size;
        float alpha;
    } cases[] = {
        {1080, 1920, 5, 0.0f},                               // exactly 9:16
        {1080, 2340, 2340.0f / 1080.0f * 640 * 0.5f, 0.1f},  // narrower
        {1536, 2048, 5, 0.0f},                               // wider
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ui::Screen::SetResolution(c.width, c.height);
        auto* go = engine::GameObject::Create("Camera");
        auto* camera = go->AddComponent<ui::Camera>();
        // A size of 1 is expected in no case, so a 5 below must come from the component.
        camera->orthographicSize(1);
        camera->backgroundColor(ui::Color(0.2f, 0.2f, 0.2f, 0));
        go->AddComponent<CameraAspectComponents2>();
        EXPECT_FLOAT_EQ(camera->orthographicSize(), c.size);
        EXPECT_FLOAT_EQ(camera->backgroundColor().a, c.alpha);
    }
}

// The scene's camera decides the viewport, and the canvases (drawing and pointer mapping) fit the
// design area into it: pixels y downwards.
TEST_F(CameraTest, TheSceneCameraLetterboxesEveryWindowShape) {
    // The viewport's edges go to whole pixels and the design area is centred between them. For
    // 4:3, 0.29 * 960 = 278.4 and 0.71 * 960 = 681.6 become 278 and 682, a width of 404; scaled by
    // 404 / 640 the height is 717.1, which leaves 1.45 above. In the very narrow case the height
    // is 0.3328 and half the remainder 0.3336, so both round to 0.33 and the top bar takes 0.34 *
    // 1600 = 544 pixels.
    struct Case {
        const char* shape;
        int width, height;
        ui::Rect camera;      // fractions, y from the bottom
        ui::Rect designArea;  // pixels
        float orthographicSize;
    } cases[] = {
        {"9:16", 720, 1280, {0, 0, 1, 1}, {0, 1, 720, 1278}, 5},
        {"9:19.5", 720, 1560, {0, 0.09f, 1, 0.82f}, {0, 141, 720, 1278}, 1560.0f / 720 * 320},
        {"4:3", 960, 720, {0.29f, 0, 0.42f, 1}, {278, 1.45f, 404, 717.1f}, 5},
        {"3:4", 1536, 2048, {0.12f, 0, 0.75f, 1}, {184, 1.6f, 1152, 2044.8f}, 5},
        {"16:9", 1280, 720, {0.34f, 0, 0.32f, 1}, {437.18f, 0, 405.63f, 720}, 5},
        {"very narrow",
         300,
         1600,
         {0, 0.33f, 1, 0.33f},
         {1.27f, 544, 297.46f, 528},
         1600.0f / 300 * 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        ui::Screen::SetResolution(c.width, c.height);
        ui::Camera* camera = CameraAspectRig::Create();
        runtime.Step();
        ExpectRect(camera->rect(), c.camera, 1e-5f);
        ExpectRect(ui::Canvas::ScreenViewport(), c.designArea, 0.01f);
        EXPECT_NEAR(camera->orthographicSize(), c.orthographicSize, 0.01f);
        EXPECT_FALSE(camera->GetComponent<CameraAspectComponents>()) << "decided once and gone";
        engine::Object::Destroy(camera->gameObject());
        runtime.Step();
    }
}

// One camera goes through tall, wide, design-shaped and very tall windows, so its size has to fall
// from 693.3 to 5 and climb again to 1706.7.
TEST_F(CameraTest, AResizeDecidesTheBarsAgain) {
    ui::Screen::SetResolution(720, 1560);
    ui::Camera* camera = CameraAspectRig::Create();
    runtime.Step();
    ui::Screen::SetResolution(960, 720);
    runtime.Step();
    ExpectRect(camera->rect(), {0.29f, 0, 0.42f, 1}, 1e-5f);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 5);
    // The design's own shape leaves the viewport alone: the old pillars must not stay.
    ui::Screen::SetResolution(640, 1136);
    runtime.Step();
    ExpectRect(camera->rect(), {0, 0, 1, 1}, 1e-5f);
    ExpectRect(ui::Canvas::ScreenViewport(), {0, 0, 640, 1136}, 1e-3f);
    ui::Screen::SetResolution(300, 1600);
    runtime.Step();
    EXPECT_NEAR(camera->orthographicSize(), 1600.0f / 300 * 320, 0.01f);
    EXPECT_FALSE(camera->GetComponent<CameraAspectComponents>());
}

// A press is mapped through the same viewport the bars come from: on a bar it reaches nothing,
// inside the design area the widget under it. The window was resized in between.
TEST_F(CameraTest, APressOnABarMissesAndOneInsideTheDesignAreaHits) {
    ui::Screen::SetResolution(720, 1560);
    CameraAspectRig::Create();
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    auto* area = engine::GameObject::Create("Area", canvas);
    // Stretched over the canvas, so a press inside the design area meets the button.
    area->AddComponent<ui::RectTransform>()->SetStretch();
    area->AddComponent<ui::Image>();
    int clicks = 0;
    area->AddComponent<ui::Button>()->onClick.AddListener([&] { ++clicks; });
    runtime.Step();
    // No Step follows, so the first press arrives in the very frame that has to renew the bars.
    // The area now spans x 278 to 682; with the old fractions 0.09 and 0.82 it would start near x
    // 314 and leave 280 outside.
    ui::Screen::SetResolution(960, 720);
    struct Case {
        const char* where;
        float x, y;  // window pixels
        int clicks;
    } cases[] = {
        // First, in the frame of the resize: with the old bars this point was on a bar.
        {"just inside the area", 280, 360, 1},
        {"left pillar", 100, 360, 0},
        {"right pillar", 900, 360, 0},
        {"just left of the area", 276, 360, 0},
        {"middle", 480, 360, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Counted afresh for each case; press and release at one point are both handled by the
        // single Step.
        clicks = 0;
        ui::Input::QueueMouseDown({c.x, c.y});
        ui::Input::QueueMouseUp({c.x, c.y});
        runtime.Step();
        EXPECT_EQ(clicks, c.clicks);
    }
}
