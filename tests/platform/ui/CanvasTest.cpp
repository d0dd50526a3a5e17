/*
 * Checks how the 640 by 1136 design area is fitted to a screen and which canvases count as active
 * roots. Tests set a resolution and then ask the static Canvas functions for the scale, the
 * viewport and point conversions both ways. The order test builds canvases that differ in sorting
 * order, activity and nesting.
 */
#include "platform/ui/Canvas.h"

#include "UiTestSupport.h"

using engine::GameObject;
using ui::Canvas;
using ui::Screen;
using uitest::ExpectRect;

namespace {

class CanvasTest : public uitest::UiTest {};

struct LetterboxCase {
    int width, height;
    float scale;
    ui::Rect viewport;
};

TEST_F(CanvasTest, TheDesignAreaIsScaledToFitAndCentredBetweenBars) {
    // The scale is the smaller of width / 640 and height / 1136. At 1080 by 1920 these are 1.6875
    // and about 1.690, so the width decides; the height becomes 1136 * 1.6875 = 1917 and the 3
    // spare pixels split into bars of 1.5.
    const LetterboxCase cases[] = {
        {640, 1136, 1.0f, {0, 0, 640, 1136}},
        {320, 568, 0.5f, {0, 0, 320, 568}},
        // Taller than the design: bars above and below.
        {1080, 1920, 1.6875f, {0, 1.5f, 1080, 1917}},
        // Wider than the design (a tablet): bars left and right.
        {1536, 2048, 2048.0f / 1136.0f, {(1536 - 640 * 2048.0f / 1136.0f) / 2, 0, 640 * 2048.0f / 1136.0f, 2048}},
        // A landscape window.
        {1280, 720, 720.0f / 1136.0f, {(1280 - 640 * 720.0f / 1136.0f) / 2, 0, 640 * 720.0f / 1136.0f, 720}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetResolution(c.width, c.height);
        EXPECT_FLOAT_EQ(Canvas::ScaleFactor(), c.scale);
        ExpectRect(Canvas::ScreenViewport(), c.viewport, 1e-2f);
        // The far corner of the design area must land on the far corner of the viewport, which
        // tests scale and offset together.
        engine::Vector2 corner = Canvas::DesignToScreen({640, 1136});
        EXPECT_NEAR(corner.x, c.viewport.xMax(), 1e-2f);
        EXPECT_NEAR(corner.y, c.viewport.yMax(), 1e-2f);
        engine::Vector2 back = Canvas::ScreenToDesign(Canvas::DesignToScreen({123, 456}));
        EXPECT_NEAR(back.x, 123, 1e-3f);
        EXPECT_NEAR(back.y, 456, 1e-3f);
    }
}

TEST_F(CanvasTest, APointOnALetterboxBarLiesOutsideTheDesignArea) {
    Screen::SetResolution(1536, 2048);
    // The left bar here is about 191 pixels wide, so x = 10 becomes roughly (10 - 191) / 1.803, or
    // -100 in design units.
    engine::Vector2 p = Canvas::ScreenToDesign({10, 1000});
    EXPECT_LT(p.x, 0);
    EXPECT_FALSE(Canvas::DesignRect().Contains(p));
}

TEST_F(CanvasTest, ScreenSizesThatCannotBeDividedByAreRefused) {
    // One bad side refuses the whole pair: the valid 900 is not taken either, and the earlier size
    // stays.
    Screen::SetResolution(0, 900);
    Screen::SetResolution(900, -1);
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 1136);
}

TEST_F(CanvasTest, RootCanvasesComeInSortingOrderThenCreationOrder) {
    auto* top = MakeCanvas("Top", 10);
    auto* first = MakeCanvas("First", 0);
    auto* second = MakeCanvas("Second", 0);
    auto* hidden = MakeCanvas("Hidden", 5);
    hidden->SetActive(false);
    auto* off = MakeCanvas("Off", 5);
    off->GetComponent<Canvas>()->enabled(false);
    // Its parent is another canvas, so it is no root and its order of 99 plays no part.
    auto* nested = GameObject::Create("Nested", first);
    nested->AddComponent<Canvas>()->sortingOrder(99);

    std::vector<std::string> names;
    for (Canvas* c : Canvas::ActiveRootCanvases()) names.push_back(c->name());
    // Hidden and Off would stand between Second and Top if inactive objects or disabled canvases
    // were counted.
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Second", "Top"}));
    (void)top;
    (void)second;
}

}  // namespace
