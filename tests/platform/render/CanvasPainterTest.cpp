#include <functional>

#include "RenderTestSupport.h"
#include "platform/render/CanvasPainter.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Sprite.h"

namespace {

using namespace rendertest;

class CanvasPainterTest : public RenderTest {};

TEST_F(CanvasPainterTest, ARedPictureFillsExactlyItsRectangle) {
    struct Case {
        const char* name;
        std::function<void(engine::GameObject*)> build;
    } cases[] = {
        {"plain image",
         [](engine::GameObject* c) { MakeImage(c, 100, 200, 50, 30, ui::Color::red()); }},
        {"image with a sprite",
         [](engine::GameObject* c) {
             MakeImage(c, 100, 200, 50, 30)->sprite(ui::Sprite::Create(SolidTexture(4, 4, kRed)));
         }},
        {"raw image",
         [](engine::GameObject* c) {
             MakeRect("Raw", c, 100, 200, 50, 30)
                 ->AddComponent<ui::RawImage>()
                 ->texture(SolidTexture(3, 5, kRed));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* canvas = MakeCanvas();
        c.build(canvas);
        auto frame = Frame();
        for (auto [x, y] : {std::pair{100, 200}, {149, 200}, {100, 229}, {149, 229}, {125, 215}}) {
            EXPECT_TRUE(Near(frame->GetPixel(x, y), kRed)) << x << "," << y;
        }
        for (auto [x, y] : {std::pair{99, 215}, {150, 215}, {125, 199}, {125, 230}}) {
            EXPECT_TRUE(Near(frame->GetPixel(x, y), kBlack)) << x << "," << y;
        }
        engine::Object::Destroy(canvas);
        runtime.Step();
    }
}

TEST_F(CanvasPainterTest, CanvasGroupAlphaBlendsAndMultipliesDownTheTree) {
    auto* canvas = MakeCanvas();
    MakeImage(canvas, 0, 0, 320, 1136, ui::Color::white());  // left half white, right half black
    auto* group = MakeRect("Group", canvas, 0, 0, 640, 1136);
    group->AddComponent<ui::CanvasGroup>()->alpha(0.5f);
    MakeImage(group, 0, 0, 640, 100, ui::Color::red());
    auto* inner = MakeRect("Inner", group, 0, 200, 640, 100);
    inner->AddComponent<ui::CanvasGroup>()->alpha(0.5f);
    MakeImage(inner, 0, 0, 640, 100, ui::Color::red());

    auto frame = Frame();
    EXPECT_TRUE(Near(frame->GetPixel(100, 50), {255, 128, 128, 255}));  // half red over white
    EXPECT_TRUE(Near(frame->GetPixel(500, 50), {128, 0, 0, 255}));      // half red over black
    EXPECT_TRUE(
        Near(frame->GetPixel(500, 250), {64, 0, 0, 255}));  // a quarter: the groups multiply
    EXPECT_TRUE(Near(frame->GetPixel(100, 250), {255, 191, 191, 255}));
}

TEST_F(CanvasPainterTest, ColourTintsPicturesAndPicksTheirPart) {
    auto picture = std::make_shared<engine::Texture2D>(2, 1);
    picture->SetPixel(0, 0, kRed);
    picture->SetPixel(1, 0, {0, 0, 255, 255});
    auto* canvas = MakeCanvas();
    auto* tinted = MakeImage(canvas, 0, 0, 100, 100, ui::Color(1, 1, 1, 1));
    tinted->sprite(ui::Sprite::Create(SolidTexture(2, 2, kWhite)));
    tinted->color(ui::Color(0, 1, 0, 1));
    MakeImage(canvas, 100, 0, 100, 100)->sprite(ui::Sprite::Create(picture, {1, 0, 1, 1}));
    auto* raw = MakeRect("Raw", canvas, 200, 0, 100, 100)->AddComponent<ui::RawImage>();
    raw->texture(picture);
    raw->uvRect({0, 0, 0.5f, 1});
    raw->color(ui::Color(0.5f, 1, 1, 1));

    auto frame = Frame();
    EXPECT_TRUE(Near(frame->GetPixel(50, 50), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(frame->GetPixel(150, 50), {0, 0, 255, 255}));  // only the sprite's right half
    EXPECT_TRUE(Near(frame->GetPixel(250, 50), {128, 0, 0, 255}));  // left half, tinted
}

TEST_F(CanvasPainterTest, MasksClipTheirChildrenAndLaterSiblingsDrawOnTop) {
    auto* canvas = MakeCanvas();
    auto* mask = MakeRect("Mask", canvas, 100, 100, 100, 100);
    mask->AddComponent<ui::RectMask2D>();
    MakeImage(mask, -50, 0, 300, 100, ui::Color::red());
    MakeImage(canvas, 150, 150, 20, 20, ui::Color::white());

    auto frame = Frame();
    EXPECT_TRUE(Near(frame->GetPixel(100, 120), kRed));
    EXPECT_TRUE(Near(frame->GetPixel(199, 120), kRed));
    EXPECT_TRUE(Near(frame->GetPixel(99, 120), kBlack));
    EXPECT_TRUE(Near(frame->GetPixel(200, 120), kBlack));
    EXPECT_TRUE(Near(frame->GetPixel(160, 160), kWhite));
}

TEST_F(CanvasPainterTest, APictureIsUploadedOnceAndAgainOnlyWhenItsPixelsChange) {
    auto picture = SolidTexture(8, 8, kRed);
    auto* canvas = MakeCanvas();
    MakeRect("Raw", canvas, 0, 0, 64, 64)->AddComponent<ui::RawImage>()->texture(picture);

    Frame();
    Frame();
    const auto uploads = renderer->painter().textures().stats().uploads;
    EXPECT_EQ(uploads, 1u);

    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) picture->SetPixel(x, y, {0, 0, 255, 255});
    }
    auto frame = Frame();
    EXPECT_TRUE(Near(frame->GetPixel(32, 32), {0, 0, 255, 255}));
    EXPECT_EQ(renderer->painter().textures().stats().uploads, 2u);
}

TEST_F(CanvasPainterTest, PicturesThatAreGoneAreReleased) {
    auto* canvas = MakeCanvas();
    auto* raw = MakeRect("Raw", canvas, 0, 0, 64, 64)->AddComponent<ui::RawImage>();
    raw->texture(SolidTexture(8, 8, kRed));
    Frame();
    EXPECT_EQ(renderer->painter().textures().stats().cached, 1u);
    raw->texture(SolidTexture(8, 8, {0, 0, 255, 255}));  // the first one is freed here
    auto frame = Frame();
    EXPECT_TRUE(Near(frame->GetPixel(32, 32), {0, 0, 255, 255}));
    EXPECT_EQ(renderer->painter().textures().stats().cached, 1u);
}

}  // namespace
