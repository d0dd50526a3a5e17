#include "UiTestSupport.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Theme.h"
#include "support/SourceTree.h"

namespace {

class ThemeTest : public uitest::UiTest {
protected:
    ThemeTest() : saved_(engine::Resources::AssetRoot()) {
        engine::Resources::SetAssetRoot(testsupport::SourceDir() / "assets");
        ui::Theme::ClearPictures();
    }
    ~ThemeTest() override {
        ui::Theme::Current() = ui::Theme{};
        engine::Resources::SetAssetRoot(saved_);
        ui::Theme::ClearPictures();
    }

private:
    std::filesystem::path saved_;
};

TEST_F(ThemeTest, EverySlotsPictureShipsAndItsBorderLeavesAMiddleToStretch) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(ui::FrameSlot::Count); ++i) {
        const auto slot = static_cast<ui::FrameSlot>(i);
        const ui::Frame& frame = ui::Theme::FrameOf(slot);
        SCOPED_TRACE(frame.picture);
        auto sprite = ui::Theme::PictureOf(slot);
        ASSERT_TRUE(sprite);
        const ui::Rect& r = sprite->rect();
        EXPECT_LT(frame.border.left + frame.border.right, r.width);
        EXPECT_LT(frame.border.top + frame.border.bottom, r.height);
        // The sprite carries the border as given, not cut down to fit.
        EXPECT_EQ(sprite->border().left, frame.border.left);
        EXPECT_EQ(sprite->border().bottom, frame.border.bottom);
    }
}

TEST_F(ThemeTest, AButtonsFrameSlicesAndBringsItsPressedAndDisabledPictures) {
    auto* canvas = MakeCanvas();
    auto* button = MakeButton("OK", canvas, 0, 0, 200, 80);
    auto* image = button->GetComponent<ui::Image>();
    button->targetGraphic = image;
    ui::Theme::ApplyFrame(*image, ui::FrameSlot::Button);

    EXPECT_EQ(image->type(), ui::Image::Type::Sliced);
    EXPECT_EQ(image->pixelsPerUnitMultiplier(),
              ui::Theme::FrameOf(ui::FrameSlot::Button).pixelsPerUnit);
    ASSERT_TRUE(button->spriteState.pressedSprite);
    ASSERT_TRUE(button->spriteState.disabledSprite);
    EXPECT_EQ(button->spriteState.pressedSprite->name(), "button_pressed");
    EXPECT_EQ(button->spriteState.disabledSprite->name(), "button_disabled");

    // A slot whose picture is missing shows its plain colour and no picture.
    auto& dialog = ui::Theme::Current().frames.at(static_cast<std::size_t>(ui::FrameSlot::Dialog));
    dialog.picture = "no_such_frame";
    auto* plain = MakeImage("Plain", canvas, 0, 100, 100, 100);
    ui::Theme::ApplyFrame(*plain, ui::FrameSlot::Dialog);
    EXPECT_FALSE(plain->sprite());
    EXPECT_EQ(plain->color(), dialog.fallback);
}

}  // namespace
