/*
 * Draws text and judges it by the pixels that arrive and by the renderer's own counters. The first
 * fixture builds widgets on a canvas, renders a frame and lets InkOf reduce it to a pixel count, a
 * bounding box and a number of lines, so no reference images are needed. Its later tests compare
 * the count of rendered blocks before and after a change, to show what is reused. The second
 * fixture calls the text renderer directly, where the test itself decides which sizes, styles and
 * frames come before the one it checks.
 */
#include <algorithm>

#include "RenderTestSupport.h"
#include "platform/render/TextRenderer.h"

namespace {

using namespace rendertest;

// What InkOf found. With no ink the box stays inside out, left far beyond right, so count has to
// be checked before the edges are used.
struct Ink {
    int count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // bounding box, inclusive
    int bands = 0;  // runs of inked rows, one per drawn line
};

// Pixels lighter than the black background inside (or, with `outside`, outside) a rectangle.
Ink InkOf(const engine::Texture2D& frame, const ui::Rect& r, bool outside = false) {
    Ink ink;
    bool inBand = false;
    for (int y = 0; y < frame.height(); ++y) {
        bool rowInked = false;
        for (int x = 0; x < frame.width(); ++x) {
            // The pixel's centre is tested, so a box from 100 with width 400 covers columns 100 to
            // 499 and a pixel is never split between inside and outside.
            const bool inside =
                r.Contains({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            // Skips pixels on the side not asked for: those out of the rectangle normally, those
            // in it when outside is set.
            if (inside == outside) continue;
            const auto p = frame.GetPixel(x, y);
            // The brightest channel decides, so coloured text counts as well, while the faintest
            // edge pixels do not.
            if (std::max({p.r, p.g, p.b}) < 64) continue;
            ++ink.count;
            rowInked = true;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
        // A band starts at an inked row that follows a blank one. Bands equal lines only while
        // blank rows separate the lines and no line has a blank row within it, so sample text must
        // be chosen with that in mind.
        if (rowInked && !inBand) ++ink.bands;
        inBand = rowInked;
    }
    return ink;
}

// Gives each test a canvas to put its widgets on.
class TextRendererTest : public RenderTest {
protected:
    TextRendererTest() { canvas = MakeCanvas(); }
    engine::GameObject* canvas = nullptr;
};

TEST_F(TextRendererTest, ChineseTextInksItsRectangleAndNothingOutside) {
    const ui::Rect box{100, 300, 400, 300};
    auto* t = MakeText(canvas, box.x, box.y, box.width, box.height,
                       "谜案推理？【线索】（真相）あいうアイウ。雾港的夜晚总是很长，长得足以让每一"
                       "个秘密都被人遗忘。",
                       36);
    t->alignment(ui::TextAnchor::MiddleCenter);
    auto frame = Frame();
    // The same frame is measured twice, inside the box and then everywhere else, so ink that
    // strays by even one bright pixel shows up.
    const Ink inside = InkOf(*frame, box);
    EXPECT_GT(inside.count, 3000);
    EXPECT_GE(inside.bands, 3);  // wrapped to the box width
    EXPECT_EQ(InkOf(*frame, box, true).count, 0);
}

TEST_F(TextRendererTest, AlignmentPlacesTheTextInItsBox) {
    const ui::Rect box{120, 200, 400, 400};
    auto* t = MakeText(canvas, box.x, box.y, box.width, box.height, "谜案", 48);
    // The fractions run from 0 at the left or top to 1 at the right or bottom. Ink 96 pixels wide
    // in this box, which starts at 120 and is 400 wide, should be centred at 168, 320 or 472 for
    // fx of 0, 0.5 or 1.
    struct Case {
        ui::TextAnchor anchor;
        float fx, fy;  // where the ink's centre should sit, as fractions of the box
    } cases[] = {
        {ui::TextAnchor::UpperLeft, 0, 0},     {ui::TextAnchor::MiddleCenter, 0.5f, 0.5f},
        {ui::TextAnchor::LowerRight, 1, 1},    {ui::TextAnchor::UpperRight, 1, 0},
        {ui::TextAnchor::MiddleLeft, 0, 0.5f}, {ui::TextAnchor::LowerCenter, 0.5f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        t->alignment(c.anchor);
        const Ink ink = InkOf(*Frame(), box);
        // Without ink the edges hold their starting values, and the sizes computed from them would
        // mean nothing.
        ASSERT_GT(ink.count, 0);
        const float w = static_cast<float>(ink.right - ink.left + 1);
        const float h = static_cast<float>(ink.bottom - ink.top + 1);
        // The ink's centre is where the anchor puts a block of the ink's size, give or take the
        // font's side bearings and line gap.
        const float ex = box.x + w / 2 + (box.width - w) * c.fx;
        const float ey = box.y + h / 2 + (box.height - h) * c.fy;
        EXPECT_NEAR((ink.left + ink.right) / 2.0f, ex, 8);
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0f, ey, 16);
    }
}

// The caption has no rectangle of its own and must be laid out in its parent's. The component is
// looked up after the frame, since the drawing is what might have added one.
TEST_F(TextRendererTest, ATextWithoutRectTransformFillsItsParentAndStaysThatWay) {
    auto* box = MakeRect("Box", canvas, 100, 500, 300, 80);
    auto* go = engine::GameObject::Create("Caption", box);
    auto* t = go->AddComponent<ui::Text>();
    t->text("开始游戏");
    t->fontSize(40);
    t->color(ui::Color::white());
    t->alignment(ui::TextAnchor::MiddleCenter);
    auto frame = Frame();
    EXPECT_EQ(go->GetComponent<ui::RectTransform>(), nullptr);  // drawing added none
    const ui::Rect r{100, 500, 300, 80};
    EXPECT_GT(InkOf(*frame, r).count, 300);
    EXPECT_EQ(InkOf(*frame, r, true).count, 0);
}

TEST_F(TextRendererTest, LineBreaksOverflowAndTruncation) {
    auto* t = MakeText(canvas, 100, 100, 400, 200, "第一行\n第二行\n第三行\n第四行\n第五行", 40);
    // bands is the number of lines expected to show out of five. Truncation at height 130 leaves
    // two, and at height 20 still leaves one, so a box that is too short never hides the text
    // entirely.
    struct Case {
        const char* name;
        ui::VerticalWrapMode vertical;
        float height;
        int bands;
    } cases[] = {
        {"every line when the box is tall enough", ui::VerticalWrapMode::Truncate, 400, 5},
        {"only the lines that fit", ui::VerticalWrapMode::Truncate, 130, 2},
        {"the first line even in a box too short for it", ui::VerticalWrapMode::Truncate, 20, 1},
        {"every line past the box when it overflows", ui::VerticalWrapMode::Overflow, 20, 5},
    };
    // One text component serves every case, so each frame must also pick up the new mode and
    // height instead of reusing the previous layout.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t->verticalOverflow(c.vertical);
        t->rectTransform()->sizeDelta({400, c.height});
        EXPECT_EQ(InkOf(*Frame(), {0, 0, 640, 1136}).bands, c.bands);
    }
}

TEST_F(TextRendererTest, WrappingStaysInsideTheWidthAndOverflowRunsPastIt) {
    const ui::Rect box{100, 100, 200, 600};
    auto* t = MakeText(canvas, box.x, box.y, box.width, box.height,
                       "一二三四五六七八九十一二三四五六七八九十", 32);
    // The whole frame is searched, not just the box, because ink past the box is what tells the
    // two modes apart.
    Ink ink = InkOf(*Frame(), {0, 0, 640, 1136});
    EXPECT_LE(ink.right, 300);
    EXPECT_GE(ink.bands, 3);

    t->horizontalOverflow(ui::HorizontalWrapMode::Overflow);
    ink = InkOf(*Frame(), {0, 0, 640, 1136});
    // Twenty full-width characters at size 32 need about 640 pixels. Starting at 100 on one line
    // they run far past the box edge at 300, up to the edge of the frame.
    EXPECT_GT(ink.right, 500);
    EXPECT_EQ(ink.bands, 1);
}

TEST_F(TextRendererTest, TextTakesItsColour) {
    auto* t = MakeText(canvas, 100, 100, 400, 100, "谜", 80);
    t->color(ui::Color(1, 0, 0, 1));
    auto frame = Frame();
    // Smoothed edges of red text on black are only darker reds, so green and blue must stay near
    // zero in every pixel. The margin of 8 leaves room for rounding.
    int red = 0, other = 0;
    for (int y = 100; y < 200; ++y) {
        for (int x = 100; x < 500; ++x) {
            const auto p = frame->GetPixel(x, y);
            if (p.r > 200) ++red;
            if (p.g > 8 || p.b > 8) ++other;
        }
    }
    EXPECT_GT(red, 300);
    EXPECT_EQ(other, 0);
}

TEST_F(TextRendererTest, AStaticScreenRendersNoTextAndAColourChangeNeither) {
    // Every string is different, so each text needs a block of its own: these twenty and the one
    // below make the 21 expected.
    for (int i = 0; i < 20; ++i)
        MakeText(canvas, 20, 20.0f + 50 * i, 600, 50, "第" + std::to_string(i) + "条线索", 28);
    auto* changing = MakeText(canvas, 20, 1050, 600, 50, "你确定吗？", 28);
    Frame();
    const auto first = renderer->painter().text().stats().rendered;
    EXPECT_EQ(first, 21u);

    // The counter only grows when a block is rendered, so unchanged frames must leave it alone.
    // The new colour and alpha must do so too, which means colour is applied when drawing and is
    // not part of the stored block.
    for (int i = 0; i < 5; ++i) Frame();
    changing->color(ui::Color(1, 1, 0, 0.5f));
    Frame();
    EXPECT_EQ(renderer->painter().text().stats().rendered, first);

    changing->text("你确定吗？是");
    Frame();
    EXPECT_EQ(renderer->painter().text().stats().rendered, first + 1);
}

TEST_F(TextRendererTest, ATextLeftStandingIsStillThereWhenTheScreenChangesAgain) {
    MakeText(canvas, 20, 20, 600, 50, "雾港的夜晚", 28);
    auto* image = MakeImage(canvas, 0, 600, 10, 10);
    Frame();
    const auto rendered = renderer->painter().text().stats().rendered;
    runtime.RunFrames(1200);  // twenty seconds of a screen that does not change
    // Changing an unrelated widget makes the screen differ again, and the text must then be drawn
    // from the block it already had. Dropping blocks merely for their age would raise the counter
    // here.
    image->color(ui::Color::red());
    Frame();
    EXPECT_EQ(renderer->painter().text().stats().rendered, rendered);
}

TEST_F(TextRendererTest, OldBlocksGiveWayWhenTheBudgetIsExceeded) {
    // A text that changes every frame (a typewriter effect) must not keep every block it showed.
    auto* t = MakeText(canvas, 20, 20, 600, 1000, "", 60);
    std::string shown;
    // Each pass shows a string one character longer, so all 80 frames need a new block. Fewer than
    // 80 still cached at the end proves that some were dropped.
    for (int i = 0; i < 80; ++i) {
        shown += "谜";
        t->text(shown);
        Frame();
    }
    const auto stats = renderer->painter().text().stats();
    EXPECT_LE(stats.bytes, render::TextRenderer::kDefaultBudget);
    EXPECT_EQ(stats.rendered, 80u);
    EXPECT_LT(stats.cached, 80u);
}

}  // namespace

// The renderer alone, without a widget tree: what one font shared by every size must still give.
class SharedFontTest : public ::testing::Test {
protected:
    // Builds a request with a fixed 300 by 400 box, so that tests vary only the text, size and
    // style.
    static render::TextRenderer::Request At(std::string_view text, int size,
                                            ui::FontStyle style = ui::FontStyle::Normal) {
        render::TextRenderer::Request r;
        r.text = text;
        r.pixelSize = size;
        r.style = style;
        r.boxWidth = 300;
        r.boxHeight = 400;
        return r;
    }
    render::FontLocator::Face face = render::FontLocator::Locate();
};

TEST_F(SharedFontTest, ATextsPixelsAndExtentDoNotDependOnTheSizesAndStylesUsedBefore) {
    const std::string_view sample = "雾港的夜晚总是很长，长得足以让每一个秘密都被人遗忘。Ab";
    struct Case {
        int size;
        ui::FontStyle style;
    } cases[] = {{13, ui::FontStyle::Normal},
                 {37, ui::FontStyle::Bold},
                 {37, ui::FontStyle::Normal},
                 {61, ui::FontStyle::Italic}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // This renderer has done nothing else, so its result is the reference for the one that has
        // been through many sizes.
        render::TextRenderer fresh(face);
        const auto expected = fresh.Get(At(sample, c.size, c.style));
        const auto expectedExtent = fresh.Measure(At(sample, c.size, c.style));
        ASSERT_NE(expected.mask, nullptr);

        // Forty other sizes and every style, as a resize sweep asks for, then the same text.
        render::TextRenderer shared(face);
        // Get runs through sizes 10 to 49 and Measure through 13 to 52. The cases at 13 and 37
        // therefore return to a size already used, while 61 is new to the shared font.
        for (int size = 10; size < 50; ++size) {
            for (auto style : {ui::FontStyle::Normal, ui::FontStyle::Bold, ui::FontStyle::Italic,
                               ui::FontStyle::BoldAndItalic}) {
                shared.Get(At("线索（真相）", size, style));
                shared.Measure(At("长得足以让每一个", size + 3, style));
            }
        }
        const auto got = shared.Get(At(sample, c.size, c.style));
        const auto gotExtent = shared.Measure(At(sample, c.size, c.style));
        ASSERT_NE(got.mask, nullptr);
        EXPECT_EQ(got.width, expected.width);
        EXPECT_EQ(got.height, expected.height);
        // Compared inside EXPECT_TRUE, so a mismatch is reported without printing the pixel data.
        EXPECT_TRUE(got.mask->coverage == expected.mask->coverage);
        EXPECT_EQ(gotExtent.width, expectedExtent.width);
        EXPECT_EQ(gotExtent.height, expectedExtent.height);
        EXPECT_EQ(gotExtent.lines, expectedExtent.lines);

        const auto stats = shared.stats();
        // One font must serve every size and style, and the metrics kept per size must stay
        // bounded however many sizes were asked for.
        EXPECT_EQ(stats.fonts, 1u);
        EXPECT_LE(stats.metrics, render::TextRenderer::kMetricsKept);
    }
    // The style reaches the pixels: bold is not the regular face at the same size.
    render::TextRenderer text(face);
    // A counter-check to the comparisons above: if the style were ignored, they could all pass
    // with identical pixels.
    const auto regular = text.Get(At(sample, 37));
    const auto bold = text.Get(At(sample, 37, ui::FontStyle::Bold));
    ASSERT_NE(regular.mask, nullptr);
    ASSERT_NE(bold.mask, nullptr);
    EXPECT_FALSE(regular.mask->coverage == bold.mask->coverage);
}

TEST_F(SharedFontTest, TheBudgetDropsTheLeastRecentlyDrawnAndKeepsWhatIsDrawnEveryFrame) {
    // 64 KiB, small enough for the sixty different texts below to push older blocks out.
    constexpr std::size_t kBudget = 64u << 10;
    render::TextRenderer text(face, kBudget);
    const auto kept = At("每一帧都画的字", 40);
    const auto first = At("只画一次的字", 40);
    text.Get(kept);
    text.Get(first);
    text.EndFrame();
    // Each frame asks for the kept text and one never seen before. The text drawn once thus
    // becomes the least recently used, while the kept one is renewed every frame.
    for (int i = 0; i < 60; ++i) {
        text.Get(kept);
        // The temporary string lives until the end of this statement, so the view passed to At
        // stays valid during Get.
        text.Get(At("第" + std::to_string(i) + "条线索", 40));
        text.EndFrame();
        EXPECT_LE(text.stats().bytes, kBudget);
    }
    const auto rendered = text.stats().rendered;
    // The kept text is asked for first, because rendering the dropped one again needs room and
    // could push other blocks out.
    text.Get(kept);
    EXPECT_EQ(text.stats().rendered, rendered);  // still held
    text.Get(first);
    EXPECT_EQ(text.stats().rendered, rendered + 1);  // dropped long ago, rendered again
}
