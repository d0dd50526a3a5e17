#include <gtest/gtest.h>

#include "game/scenes/CameraAspectComponents.h"
#include "game/scenes/CameraAspectComponents2.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Screen.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
    void TearDown() override {
        ui::Screen::SetResolution(ui::Screen::kDefaultWidth, ui::Screen::kDefaultHeight);
    }
    ui::Camera* MakeCamera() {
        return engine::GameObject::Create("Main Camera")->AddComponent<ui::Camera>();
    }
    engine::Runtime runtime;
};

}  // namespace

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
        engine::Ref<CameraAspectComponents> ref(fit);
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

TEST_F(CameraTest, HalvesRoundToEven) {
    EXPECT_FLOAT_EQ(CameraAspectComponents::Round(0.125f), 0.12f);
    EXPECT_FLOAT_EQ(CameraAspectComponents::Round(0.375f), 0.38f);
    EXPECT_FLOAT_EQ(CameraAspectComponents::Round(0.9984f), 1.0f);
}

TEST_F(CameraTest, BarsArePaintedBlackOverTheWholeScreenAndTheViewportKept) {
    ui::Screen::SetResolution(1536, 2048);
    ui::Camera* camera = MakeCamera();
    camera->gameObject()->AddComponent<CameraAspectComponents>();
    camera->RunPreCull();
    auto clears = camera->TakeClearRequests();
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_FLOAT_EQ(clears[0].viewport.width, 1.0f);
    EXPECT_FLOAT_EQ(clears[0].viewport.height, 1.0f);
    EXPECT_EQ(clears[0].color.a, 1.0f);
    EXPECT_EQ(clears[0].color.r, 0.0f);
    EXPECT_FLOAT_EQ(camera->rect().width, 0.75f);
}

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
        camera->orthographicSize(1);
        camera->backgroundColor(ui::Color(0.2f, 0.2f, 0.2f, 0));
        go->AddComponent<CameraAspectComponents2>();
        EXPECT_FLOAT_EQ(camera->orthographicSize(), c.size);
        EXPECT_FLOAT_EQ(camera->backgroundColor().a, c.alpha);
    }
}
