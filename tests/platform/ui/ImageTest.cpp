/*
 * Checks how pictures size themselves and how sprites cut their rectangle and border to fit the
 * texture. The fixture supplies a 200 x 100 texture, from which the expected numbers in the sprite
 * and raw image tests follow. The last test runs frames instead, to see that a derived picture
 * class has its per-frame hooks called.
 */
#include "UiTestSupport.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"

using uitest::ExpectRect;

namespace {

class ImageTest : public uitest::UiTest {
protected:
    std::shared_ptr<engine::Texture2D> texture = std::make_shared<engine::Texture2D>(200, 100);
};

TEST_F(ImageTest, NativeSizeIsThePicturesPixelSizeEvenFromStretchedAnchors) {
    auto* canvas = MakeCanvas();
    auto* image = MakeImage("Title", canvas, 0, 0, 10, 10);
    // Insets of 20 on a 640 x 1136 canvas leave 600 x 1096.
    image->rectTransform()->SetStretch(20, 20, 20, 20);
    image->SetNativeSize();  // no sprite: nothing changes
    ExpectRect(image->rectTransform()->GetWorldRect(), {20, 20, 600, 1096});

    image->sprite(ui::Sprite::Create(texture, {50, 0, 120, 80}));
    image->SetNativeSize();
    ui::Rect r = image->rectTransform()->GetWorldRect();
    EXPECT_FLOAT_EQ(r.width, 120);
    EXPECT_FLOAT_EQ(r.height, 80);

    auto* raw = MakeRect("Picture", canvas, 0, 0, 10, 10)->AddComponent<ui::RawImage>();
    raw->texture(texture);
    // Half of the 200 pixel width and the full height of 100 give a native size of 100 x 100.
    raw->uvRect({0, 0, 0.5f, 1});
    raw->SetNativeSize();
    EXPECT_FLOAT_EQ(raw->rectTransform()->GetWorldRect().width, 100);
    EXPECT_FLOAT_EQ(raw->rectTransform()->GetWorldRect().height, 100);
}

TEST_F(ImageTest, ASpriteRectangleIsKeptInsideItsTexture) {
    // The rectangle would end at x 250 and y 150, so it is cut back to 50 x 50 at the texture's
    // edge.
    auto partly = ui::Sprite::Create(texture, {150, 50, 100, 100});
    ASSERT_TRUE(partly);
    EXPECT_EQ(partly->rect(), (ui::Rect{150, 50, 50, 50}));
    // Starts past the 200 pixel width, so nothing is left to show and the result is null.
    EXPECT_EQ(ui::Sprite::Create(texture, {300, 0, 10, 10}), nullptr);
    EXPECT_EQ(ui::Sprite::Create(nullptr), nullptr);
    EXPECT_EQ(ui::Sprite::Create(texture)->rect(), (ui::Rect{0, 0, 200, 100}));
}

TEST_F(ImageTest, ASpritesBorderStaysInsideItsRectangle) {
    // A 120 x 80 part of the picture.
    struct Case {
        const char* name;
        ui::SpriteBorder given, kept;
    } cases[] = {
        {"fits", {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"negative sides are none", {-5, -1, 8, 0}, {0, 0, 8, 0}},
        {"one side wider than the sprite", {500, 0, 10, 90}, {120, 0, 0, 80}},
        {"two sides together too wide", {70, 50, 70, 50}, {70, 50, 50, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sprite = ui::Sprite::Create(texture, {50, 0, 120, 80});
        sprite->border(c.given);
        EXPECT_FLOAT_EQ(sprite->border().left, c.kept.left);
        EXPECT_FLOAT_EQ(sprite->border().top, c.kept.top);
        EXPECT_FLOAT_EQ(sprite->border().right, c.kept.right);
        EXPECT_FLOAT_EQ(sprite->border().bottom, c.kept.bottom);
    }
}

// Pictures have no per-frame work and the frame loop passes them by; a picture class of the
// game's own with an Update still gets it every frame.
struct Pulsing : ui::Image {
    int updates = 0, lateUpdates = 0;
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
};

TEST_F(ImageTest, APictureClassWithItsOwnUpdateGetsItEveryFrame) {
    auto* pulsing = MakeRect("Pulse", MakeCanvas(), 0, 0, 10, 10)->AddComponent<Pulsing>();
    runtime.RunFrames(4);
    // Start comes first, in the frame after it was added.
    EXPECT_GE(pulsing->updates, 3);
    EXPECT_EQ(pulsing->lateUpdates, pulsing->updates);
}

}  // namespace
