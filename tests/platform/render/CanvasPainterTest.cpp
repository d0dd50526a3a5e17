#include <functional>

#include "RenderTestSupport.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/CanvasPainter.h"
#include "platform/render/ImageEncoder.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Sprite.h"
#include "support/SourceTree.h"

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

TEST_F(CanvasPainterTest, WhatLiesUnderAnOpaquePictureCoveringItIsNeitherDrawnNorConverted) {
    struct Case {
        const char* what;
        float x, w;               // the top picture's span across the 640-wide canvas
        float tintAlpha;          // the top picture's colour alpha
        std::uint8_t pixelAlpha;  // its pixels' own alpha
        bool underDrawn;
    };
    const Case cases[] = {
        {"opaque, covering all", 0, 640, 1, 255, false},
        {"opaque, wider than the screen", -20, 700, 1, 255, false},
        {"covering half", 0, 320, 1, 255, true},
        {"tinted translucent", 0, 640, 0.5f, 255, true},
        {"pixels with alpha", 0, 640, 1, 128, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto under = SolidTexture(8, 8, kRed);
        auto top = SolidTexture(8, 8, {0, 0, 255, c.pixelAlpha});
        auto* canvas = MakeCanvas();
        MakeRect("Under", canvas, 0, 0, 640, 1136)->AddComponent<ui::RawImage>()->texture(under);
        auto* raw = MakeRect("Top", canvas, c.x, 0, c.w, 1136)->AddComponent<ui::RawImage>();
        raw->texture(top);
        raw->color(ui::Color(1, 1, 1, c.tintAlpha));
        const auto before = renderer->painter().textures().stats().uploads;

        auto frame = Frame();
        const auto converted = renderer->painter().textures().stats().uploads - before;
        EXPECT_EQ(converted, c.underDrawn ? 2u : 1u);
        const Color32 left = frame->GetPixel(100, 500);
        if (c.underDrawn && c.w < 640) {
            EXPECT_TRUE(Near(frame->GetPixel(500, 500), kRed));
        } else if (c.underDrawn) {
            EXPECT_TRUE(Near(left, {128, 0, 127, 255}, 3));  // half red, half blue
        } else {
            EXPECT_TRUE(Near(left, {0, 0, 255, 255}));
            EXPECT_TRUE(Near(frame->GetPixel(639, 1135), {0, 0, 255, 255}));
        }
        engine::Object::Destroy(canvas);
        runtime.Step();
    }
}

TEST_F(CanvasPainterTest, ACoverOverTheWholeDesignAreaCountsWhenTheBarsBesideItAreThin) {
    // 540 x 960 holds the design area 958.5 pixels high: a picture over all of it leaves a
    // pixel row of bar above and below, which is the renderer's, not what lies under it.
    renderer->ResizeOffscreen(540, 960);
    auto* canvas = MakeCanvas();
    MakeRect("Under", canvas, 0, 0, 640, 1136)
        ->AddComponent<ui::RawImage>()
        ->texture(SolidTexture(8, 8, kRed));
    MakeRect("Top", canvas, 0, 0, 640, 1136)
        ->AddComponent<ui::RawImage>()
        ->texture(SolidTexture(8, 8, {0, 0, 255, 255}));
    auto frame = Frame();
    EXPECT_EQ(renderer->painter().textures().stats().uploads, 1u);
    EXPECT_TRUE(Near(frame->GetPixel(270, 480), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(frame->GetPixel(270, 0), kBlack));
}

TEST_F(CanvasPainterTest, APictureHiddenAndThenDestroyedIsLetGoWithoutAnotherPaintedFrame) {
    // A screen that closes by hiding itself and going at the end of the frame: the frame after
    // paints nothing, and the picture's copy must not wait for one that does.
    auto* canvas = MakeCanvas();
    auto* shown = MakeRect("Logo", canvas, 0, 0, 640, 1136);
    shown->AddComponent<ui::RawImage>()->texture(SolidTexture(8, 8, kRed));
    MakeImage(canvas, 10, 10, 20, 20, ui::Color::white());
    Frame();
    ASSERT_EQ(renderer->painter().textures().stats().cached, 1u);
    shown->SetActive(false);
    engine::Object::Destroy(shown);
    runtime.Step();
    const auto painted = renderer->framesPainted();
    runtime.Step();
    EXPECT_EQ(renderer->framesPainted(), painted);
    EXPECT_EQ(renderer->painter().textures().stats().cached, 0u);
}

TEST_F(CanvasPainterTest, WhatChangesUnderAnOpaqueCoverWaitsForTheCoverToGo) {
    auto* canvas = MakeCanvas();
    auto* label = MakeText(canvas, 100, 100, 300, 60, "线索");
    auto* cover = MakeRect("Cover", canvas, 0, 0, 640, 1136);
    cover->AddComponent<ui::RawImage>()->texture(SolidTexture(8, 8, {0, 0, 255, 255}));
    const auto first = Frame();
    // The covered text is neither drawn nor laid out for the frame.
    EXPECT_EQ(renderer->painter().text().stats().rendered, 0u);
    label->text("别的线索");
    const auto second = Frame();
    EXPECT_TRUE(second->pixels() == first->pixels());

    cover->SetActive(false);
    const auto shown = Frame();
    EXPECT_FALSE(shown->pixels() == first->pixels());
    renderer->ResizeOffscreen(640, 1136);  // the same frame drawn from nothing
    EXPECT_TRUE(Frame()->pixels() == shown->pixels());
}

TEST_F(CanvasPainterTest, AJpegShownSmallerLooksAsItDoesDrawnFromTheWholePicture) {
    // 540 x 960 shows the 640 x 1136 design area at 0.84: the background is decoded at 7/8.
    const auto root = testsupport::SourceDir() / "assets";
    const auto picture = engine::Resources::DecodeTexture(root, "Title/keyart");
    ASSERT_TRUE(picture);
    renderer->ResizeOffscreen(540, 960);
    auto* canvas = MakeCanvas();
    auto* raw = MakeRect("Background", canvas, 0, 0, 640, 1136)->AddComponent<ui::RawImage>();
    raw->texture(picture);
    auto* mark = MakeImage(canvas, 300, 900, 30, 30, ui::Color::white());
    const auto small = Frame();
    EXPECT_EQ(renderer->painter().textures().stats().bytes, 560u * 994u * 4u);

    // The same frame from the whole picture (a picture made in memory is kept whole).
    auto whole = std::make_shared<engine::Texture2D>();
    whole->SetPixels(picture->width(), picture->height(), picture->pixels());
    raw->texture(whole);
    const auto reference = Frame();
    int far = 0;
    double total = 0;
    for (int y = 0; y < 960; y += 3) {
        for (int x = 0; x < 540; x += 3) {
            const auto a = small->GetPixel(x, y), b = reference->GetPixel(x, y);
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            total += d;
            far += d > 24;
        }
    }
    EXPECT_LT(total / (180.0 * 320.0), 2.0);  // on average within a couple of levels
    EXPECT_LT(far, 180 * 320 / 200);          // and hardly a pixel far off

    // Painted in part over the smaller copy, a frame is what it is drawn from nothing.
    raw->texture(picture);
    Frame();
    mark->color(ui::Color::red());
    const auto part = Frame();
    renderer->ResizeOffscreen(540, 960);
    EXPECT_TRUE(Frame()->pixels() == part->pixels());
}

TEST_F(CanvasPainterTest, ACoverTakenAwayInAWideWindowShowsWhatWasUnderIt) {
    // The design area is a small part of a wide frame, so the cover's own rectangle is less than
    // half of it: taking the cover away would be painted in part, where what lay under it has
    // no extent.
    renderer->ResizeOffscreen(2000, 500);
    auto* canvas = MakeCanvas();
    MakeImage(canvas, 100, 100, 300, 300, ui::Color::red());
    auto* cover = MakeRect("Cover", canvas, 0, 0, 640, 1136);
    cover->AddComponent<ui::RawImage>()->texture(SolidTexture(8, 8, {0, 0, 255, 255}));
    Frame();
    cover->SetActive(false);
    const auto shown = Frame();
    renderer->ResizeOffscreen(2000, 500);  // the same frame drawn from nothing
    const auto whole = Frame();
    EXPECT_TRUE(shown->pixels() == whole->pixels());
    const float s = 500.0f / 1136.0f;
    const int x = static_cast<int>((2000 - 640 * s) / 2 + 200 * s), y = static_cast<int>(200 * s);
    EXPECT_TRUE(Near(shown->GetPixel(x, y), kRed));
}

TEST_F(CanvasPainterTest, APartRepaintedUnderAnOpaqueCoverStartsAtTheCover) {
    // A label changing on a full-screen picture repaints only its part, and the picture under
    // that one is still not needed.
    auto under = SolidTexture(8, 8, kRed);
    auto* canvas = MakeCanvas();
    MakeRect("Under", canvas, 0, 0, 640, 1136)->AddComponent<ui::RawImage>()->texture(under);
    MakeRect("Top", canvas, 0, 0, 640, 1136)
        ->AddComponent<ui::RawImage>()
        ->texture(SolidTexture(8, 8, {0, 0, 255, 255}));
    auto* label = MakeImage(canvas, 100, 100, 50, 50, ui::Color::white());
    Frame();
    label->color(ui::Color(0, 1, 0, 1));
    auto frame = Frame();
    EXPECT_TRUE(Near(frame->GetPixel(120, 120), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(frame->GetPixel(99, 120), {0, 0, 255, 255}));
    EXPECT_EQ(renderer->painter().textures().stats().uploads, 1u);
    EXPECT_GE(renderer->framesPaintedInPart(), 1u);
}

TEST(TextureCacheTest, AJpegDrawnSmallerIsKeptSmallerAndDecodedAgainWhenDrawnLarger) {
    const auto picture =
        engine::Resources::DecodeTexture(testsupport::SourceDir() / "assets", "Title/keyart");
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), 640);
    render::TextureCache cache;
    const render::Raster::Image* small = cache.Get(picture, 7);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 560);  // 7/8 of 640 x 1136
    EXPECT_EQ(small->height, 994);
    EXPECT_EQ(small->sourceWidth, 640);
    EXPECT_EQ(small->sourceHeight, 1136);
    EXPECT_EQ(cache.stats().uploads, 1u);
    EXPECT_EQ(cache.Get(picture, 6), small);  // smaller still: the copy serves
    EXPECT_EQ(cache.stats().uploads, 1u);
    const render::Raster::Image* whole = cache.Get(picture, 8);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->width, 640);
    EXPECT_EQ(whole->sourceWidth, 0);
    EXPECT_EQ(cache.stats().uploads, 2u);
    EXPECT_EQ(cache.Get(picture, 7)->width, 640);  // no going back and forth
    EXPECT_EQ(cache.stats().uploads, 2u);
    // A picture in memory (not from a JPEG) is always kept whole.
    auto made = SolidTexture(64, 64, kRed);
    EXPECT_EQ(cache.Get(made, 2)->width, 64);
}

TEST(TextureCacheTest, APictureGoneWithinAFrameIsLetGoBeforeTheNextIsConverted) {
    render::TextureCache cache;
    auto first = SolidTexture(64, 64, kRed);
    ASSERT_TRUE(cache.Get(first));
    first.reset();  // its screen closed in this frame
    auto second = SolidTexture(64, 64, kWhite);
    ASSERT_TRUE(cache.Get(second));
    EXPECT_EQ(cache.stats().cached, 1u);
    EXPECT_EQ(cache.stats().bytes, 64u * 64u * 4u);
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

TEST_F(CanvasPainterTest, ADrawnPictureFromAFileIsHeldOnceAndItsPixelsReadBackExactly) {
    // Translucent pixels, which a premultiplied copy could not give back exactly.
    auto original = std::make_shared<engine::Texture2D>(40, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            original->SetPixel(x, y,
                               {static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 8),
                                200, static_cast<std::uint8_t>((x * 7 + y * 13) % 256)});
        }
    }
    auto picture = engine::Texture2D::Decode(render::ImageEncoder::EncodeToPNG(*original), "p");
    ASSERT_NE(picture, nullptr);
    auto* canvas = MakeCanvas();
    MakeRect("Raw", canvas, 0, 0, 400, 300)->AddComponent<ui::RawImage>()->texture(picture);
    const auto drawn = Frame();
    EXPECT_FALSE(picture->resident());

    EXPECT_EQ(picture->GetPixel(13, 17), original->GetPixel(13, 17));
    EXPECT_TRUE(picture->pixels() == original->pixels());
    const auto version = picture->version();
    EXPECT_EQ(picture->version(), version);

    // Reading them back is no change: nothing is converted again and the frame is the same.
    const auto again = Frame();
    EXPECT_EQ(renderer->painter().textures().stats().uploads, 1u);
    EXPECT_TRUE(again->pixels() == drawn->pixels());

    // A picture the program changed is its own: its pixels stay.
    picture->SetPixel(0, 0, {255, 0, 0, 255});
    const auto changed = Frame();
    EXPECT_TRUE(picture->resident());
    EXPECT_FALSE(picture->ReleasePixels());
    EXPECT_EQ(picture->GetPixel(0, 0), (engine::Texture2D::Color32{255, 0, 0, 255}));
    EXPECT_GT(changed->GetPixel(1, 1).r, 200);  // was transparent over black
}

}  // namespace

namespace slicedtest {

using namespace rendertest;

constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

// 12 x 12 with a 4-pixel rim: red corners, green edges, a blue middle.
std::shared_ptr<ui::Sprite> FramePicture() {
    auto t = std::make_shared<engine::Texture2D>(12, 12);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool rimX = x < 4 || x >= 8, rimY = y < 4 || y >= 8;
            t->SetPixel(x, y, rimX && rimY ? kRed : rimX || rimY ? kGreen : kBlue);
        }
    }
    auto sprite = ui::Sprite::Create(t);
    sprite->border({4, 4, 4, 4});
    return sprite;
}

class SlicedImageTest : public RenderTest {};

TEST_F(SlicedImageTest, CornersKeepTheirSizeWhileEdgesAndMiddleStretch) {
    // Two sizes, one of them wider than tall, and a frame drawn at twice its design size whose
    // corners take half their pixels.
    struct Case {
        float w, h, ppu;
    } cases[] = {{40, 40, 1}, {200, 60, 1}, {200, 60, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " ppu " << c.ppu);
        auto* canvas = MakeCanvas();
        auto* image = MakeImage(canvas, 100, 100, c.w, c.h);
        image->sprite(FramePicture());
        image->type(ui::Image::Type::Sliced);
        image->pixelsPerUnitMultiplier(c.ppu);
        auto frame = Frame();

        const int rim = static_cast<int>(4 / c.ppu);
        const int l = 100, t = 100, r = 100 + static_cast<int>(c.w) - 1,
                  b = 100 + static_cast<int>(c.h) - 1;
        // Each corner is exactly rim x rim pixels, whatever the size.
        for (auto [x, y] : {std::pair{l, t},
                            {r, t},
                            {l, b},
                            {r, b},
                            {l + rim - 1, t + rim - 1},
                            {r - rim + 1, b - rim + 1}}) {
            EXPECT_TRUE(Near(frame->GetPixel(x, y), kRed)) << "corner " << x << "," << y;
        }
        for (auto [x, y] : {std::pair{l + rim, t},
                            {r - rim, t},
                            {l, t + rim},
                            {r, b - rim},
                            {(l + r) / 2, b},
                            {l, (t + b) / 2}}) {
            EXPECT_TRUE(Near(frame->GetPixel(x, y), kGreen)) << "edge " << x << "," << y;
        }
        for (auto [x, y] : {std::pair{l + rim + 1, t + rim + 1},
                            {r - rim - 1, b - rim - 1},
                            {(l + r) / 2, (t + b) / 2}}) {
            EXPECT_TRUE(Near(frame->GetPixel(x, y), kBlue)) << "middle " << x << "," << y;
        }
        EXPECT_TRUE(Near(frame->GetPixel(l - 1, t), kBlack));
        EXPECT_TRUE(Near(frame->GetPixel(r + 1, b), kBlack));
        engine::Object::Destroy(canvas);
        runtime.Step();
    }
}

TEST_F(SlicedImageTest, AWidgetSmallerThanItsRimShowsTheCornersShrunkAndASimpleOneStretches) {
    auto* canvas = MakeCanvas();
    auto* small = MakeImage(canvas, 100, 100, 4, 4);  // half the rim on each axis
    small->sprite(FramePicture());
    small->type(ui::Image::Type::Sliced);
    auto* simple = MakeImage(canvas, 300, 100, 120, 120);
    simple->sprite(FramePicture());

    auto frame = Frame();
    for (auto [x, y] : {std::pair{100, 100}, {103, 100}, {100, 103}, {103, 103}}) {
        EXPECT_TRUE(Near(frame->GetPixel(x, y), kRed)) << x << "," << y;
    }
    // Drawn whole, the same picture's corner spreads over a third of the widget.
    EXPECT_TRUE(Near(frame->GetPixel(300 + 30, 100 + 30), kRed));
    EXPECT_TRUE(Near(frame->GetPixel(300 + 60, 100 + 60), kBlue));
}

TEST_F(SlicedImageTest, AButtonShowsItsPressedAndDisabledPictures) {
    auto* canvas = MakeCanvas();
    auto* go = MakeRect("Button", canvas, 100, 100, 100, 50);
    auto* image = go->AddComponent<ui::Image>();
    image->sprite(ui::Sprite::Create(SolidTexture(4, 4, kBlue)));
    auto* button = go->AddComponent<ui::Button>();
    button->targetGraphic = image;
    button->spriteState.pressedSprite = ui::Sprite::Create(SolidTexture(4, 4, kGreen));
    button->spriteState.disabledSprite = ui::Sprite::Create(SolidTexture(4, 4, kWhite));
    const engine::Vector2 at = ui::Canvas::DesignToScreen({150, 125});

    EXPECT_TRUE(Near(Frame()->GetPixel(150, 125), kBlue));
    ui::Input::QueueMouseDown(at);
    EXPECT_TRUE(Near(Frame()->GetPixel(150, 125), kGreen));
    EXPECT_TRUE(Near(Frame()->GetPixel(150, 125), kGreen)) << "held down";
    ui::Input::QueueMouseUp(at);
    EXPECT_TRUE(Near(Frame()->GetPixel(150, 125), kBlue));
    button->interactable(false);
    EXPECT_TRUE(Near(Frame()->GetPixel(150, 125), kWhite));
    ui::Input::QueueMouseDown(at);
    EXPECT_TRUE(Near(Frame()->GetPixel(150, 125), kWhite))
        << "a disabled button never looks pressed";
    ui::Input::QueueMouseUp(at);
    button->interactable(true);
    EXPECT_TRUE(Near(Frame()->GetPixel(150, 125), kBlue));
    EXPECT_EQ(image->sprite()->texture()->GetPixel(0, 0).b, 255) << "its own sprite is untouched";
}

}  // namespace slicedtest

TEST_F(CanvasPainterTest, AnUnloadedScenesPicturesAreLetGoBeforeTheNextSceneIsBuilt) {
    // The next screen's pictures are decoded while its scene is built, before any frame shows
    // it: the last screen's drawable copies must be gone by then, unless something still shows
    // them.
    for (bool keptElsewhere : {false, true}) {
        SCOPED_TRACE(keptElsewhere ? "picture still held" : "picture only in the old scene");
        std::shared_ptr<engine::Texture2D> keeper;
        std::size_t cachedWhileBuilding = 99;
        engine::SceneManager::RegisterScene("pictures-first", [&](engine::Scene&) {
            auto picture = SolidTexture(8, 8, kRed);
            if (keptElsewhere) keeper = picture;
            MakeRect("Raw", MakeCanvas(), 0, 0, 64, 64)
                ->AddComponent<ui::RawImage>()
                ->texture(picture);
        });
        engine::SceneManager::RegisterScene("pictures-next", [&](engine::Scene&) {
            cachedWhileBuilding = renderer->painter().textures().stats().cached;
        });
        engine::SceneManager::LoadScene("pictures-first");
        runtime.Step();
        auto shown = Frame();
        ASSERT_TRUE(Near(shown->GetPixel(32, 32), kRed));
        ASSERT_EQ(renderer->painter().textures().stats().cached, 1u);

        engine::SceneManager::LoadScene("pictures-next");
        runtime.Step();
        EXPECT_EQ(cachedWhileBuilding, keptElsewhere ? 1u : 0u);
    }
}
