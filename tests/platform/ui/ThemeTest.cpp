#include "UiTestSupport.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Theme.h"
#include "support/SourceTree.h"

#include <cmath>

namespace {

// The contrast of two opaque colours as readers' guidelines measure it, 1 to 21.
float ContrastRatio(const ui::Color& a, const ui::Color& b) {
    auto channel = [](float c) {
        return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    auto luminance = [&](const ui::Color& c) {
        return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
    };
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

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

// Every size and contrast: the scale grows with the size and the spacing around texts with it;
// high contrast drops the pictures for plain frames, and its text reads strongly on what it is
// drawn on.
TEST_F(ThemeTest, EachLookScalesTheTextAndHighContrastReadsStrongly) {
    const ui::Theme standard;
    struct Case {
        ui::TextSize size;
        ui::Contrast contrast;
        float scale;
    } cases[] = {
        {ui::TextSize::Standard, ui::Contrast::Normal, 1.0f},
        {ui::TextSize::Large, ui::Contrast::Normal, 1.15f},
        {ui::TextSize::ExtraLarge, ui::Contrast::Normal, 1.3f},
        {ui::TextSize::Standard, ui::Contrast::High, 1.0f},
        {ui::TextSize::ExtraLarge, ui::Contrast::High, 1.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ui::NameOf(c.size)) + " " + ui::NameOf(c.contrast));
        ui::Theme::Use(c.size, c.contrast);
        const ui::Theme& t = ui::Theme::Current();
        EXPECT_FLOAT_EQ(t.textScale, c.scale);
        EXPECT_FLOAT_EQ(t.spacing.buttonHeight, standard.spacing.buttonHeight * c.scale);
        EXPECT_FLOAT_EQ(t.spacing.menuButtonHeight, standard.spacing.menuButtonHeight * c.scale);
        EXPECT_EQ(t.fonts.body, standard.fonts.body);  // grown as shown, not twice
        for (std::size_t i = 0; i < t.frames.size(); ++i) {
            const auto slot = static_cast<ui::FrameSlot>(i);
            if (c.contrast == ui::Contrast::High) {
                EXPECT_TRUE(t.frames[i].picture.empty());
                EXPECT_FALSE(ui::Theme::PictureOf(slot));
                EXPECT_GE(t.frames[i].fallback.a, 0.95f);
            } else {
                EXPECT_EQ(t.frames[i].picture, standard.frames[i].picture);
            }
        }
        if (c.contrast != ui::Contrast::High) continue;
        EXPECT_GE(ContrastRatio(t.colors.ink, t.colors.screen), 15.0f);
        EXPECT_GE(ContrastRatio(t.colors.light, ui::Theme::FrameOf(ui::FrameSlot::Button).fallback), 7.0f);
        EXPECT_GE(ContrastRatio(t.colors.light, ui::Theme::FrameOf(ui::FrameSlot::NamePlate).fallback), 7.0f);
        EXPECT_GE(ContrastRatio(t.colors.light, ui::Theme::FrameOf(ui::FrameSlot::MessageWindow).fallback), 15.0f);
        EXPECT_GE(ContrastRatio(t.colors.darkInk, ui::Theme::FrameOf(ui::FrameSlot::Dialog).fallback), 15.0f);
        // A button stands out of the screen by its own colour.
        EXPECT_GE(ContrastRatio(ui::Theme::FrameOf(ui::FrameSlot::Button).fallback, t.colors.screen), 1.5f);
        EXPECT_GE(ContrastRatio(ui::Theme::FrameOf(ui::FrameSlot::NamePlate).fallback, t.colors.screen), 1.5f);
    }
}

TEST_F(ThemeTest, LookNamesReadBackAndUnknownOnesAreRefused) {
    for (ui::TextSize size : {ui::TextSize::Standard, ui::TextSize::Large, ui::TextSize::ExtraLarge}) {
        ui::TextSize read = ui::TextSize::Standard;
        EXPECT_TRUE(ui::ParseTextSize(ui::NameOf(size), read));
        EXPECT_EQ(read, size);
    }
    for (ui::Contrast contrast : {ui::Contrast::Normal, ui::Contrast::High}) {
        ui::Contrast read = ui::Contrast::Normal;
        EXPECT_TRUE(ui::ParseContrast(ui::NameOf(contrast), read));
        EXPECT_EQ(read, contrast);
    }
    ui::TextSize size = ui::TextSize::Large;
    ui::Contrast contrast = ui::Contrast::High;
    EXPECT_FALSE(ui::ParseTextSize("huge", size));
    EXPECT_FALSE(ui::ParseContrast("", contrast));
    EXPECT_EQ(size, ui::TextSize::Large);
    EXPECT_EQ(contrast, ui::Contrast::High);
}

// A text grows by the theme's scale as far as its box lets it, and never below its set size:
// (with the estimate, a Chinese character is one em wide and a line is 1.15 em high).
TEST_F(ThemeTest, ATextIsShownLargerAsFarAsItsBoxAllows) {
    ui::TextMetrics::Install(nullptr);
    auto* canvas = MakeCanvas();
    auto* text = MakeRect("Label", canvas, 0, 0, 10, 10)->AddComponent<ui::Text>();
    text->text("设置");  // two ems on one line
    text->fontSize(30);
    text->horizontalOverflow(ui::HorizontalWrapMode::Overflow);
    struct Case {
        ui::TextSize size;
        float boxWidth;
        int shown;
    } cases[] = {
        {ui::TextSize::Standard, 400, 30},    // no scale: as set
        {ui::TextSize::Large, 400, 35},       // 30 * 1.15, rounded
        {ui::TextSize::ExtraLarge, 400, 39},  // 30 * 1.3
        {ui::TextSize::ExtraLarge, 70, 35},   // two ems of 35 fill 70
        {ui::TextSize::ExtraLarge, 60, 30},   // just the set size fits
        {ui::TextSize::ExtraLarge, 40, 30},   // nothing fits: the set size, overflowing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ui::NameOf(c.size)) + " in " + std::to_string(c.boxWidth));
        ui::Theme::Use(c.size, ui::Contrast::Normal);
        EXPECT_EQ(ui::TextMetrics::ShownSize(*text, c.boxWidth, 100), c.shown);
        // The measure the layout check uses is taken at the shown size.
        EXPECT_FLOAT_EQ(ui::TextMetrics::Of(*text, c.boxWidth, 100).width, 2.0f * static_cast<float>(c.shown));
    }
    // Another measure (the renderer's font arriving) is asked again, not answered from before.
    ui::TextMetrics::Install([](const ui::Text&, int size, std::string_view, float, float) {
        return ui::TextExtent{static_cast<float>(size), static_cast<float>(size), 1, size <= 33};
    });
    EXPECT_EQ(ui::TextMetrics::ShownSize(*text, 400, 100), 33);
    ui::TextMetrics::Install(nullptr);
}

}  // namespace
