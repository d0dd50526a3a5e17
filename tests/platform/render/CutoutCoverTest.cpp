/*
 * Renders a black cover over a white screen and checks which pixels a grey mask lets through as
 * the range moves from 0 to 1. The range becomes a grey threshold from 0 to 256; mask texels at or
 * above it stay covered and darker ones become holes. The fixture builds the scene and keeps the
 * mask, material and cover, so a test changes one of them, calls Frame() and reads pixels or the
 * painter's rebuild counter. The fixture leaves the range unset, so each test sets it before
 * drawing.
 */
#include "RenderTestSupport.h"
#include "platform/render/CutoutCover.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Material.h"

namespace {

using namespace rendertest;
using render::CutoutCover;

// The fader's cover as a scene has it: a plain graphic with the cut-out material.
class Cover : public ui::Graphic {};

// Grey levels end at 255, so 256 is a threshold no texel reaches. The cases fit range * 256
// rounded to nearest: 0.999 gives 255.74 and so 256, 0.001 gives 0.256 and so 0. Ranges outside 0
// to 1 are clamped.
TEST(CutoutCoverThresholdTest, RangeOneCoversNoGreyLevelAndZeroCoversAll) {
    struct Case {
        float range;
        int threshold;
    } cases[] = {{0, 0},      {-0.5f, 0},  {1, 256},      {1.5f, 256},
                 {0.5f, 128}, {0.25f, 64}, {0.999f, 256}, {0.001f, 0}};
    for (const auto& c : cases) EXPECT_EQ(CutoutCover::Threshold(c.range), c.threshold) << c.range;
}

class CutoutCoverTest : public RenderTest {
protected:
    // White screen; a black cover over all of it whose mask is dark grey (64) on the left half and
    // light grey (200) on the right.
    CutoutCoverTest() {
        auto* canvas = MakeCanvas();
        MakeImage(canvas, 0, 0, 640, 1136, ui::Color::white());
        mask = std::make_shared<engine::Texture2D>(64, 64);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // The 64 texels stretch over 640 pixels, so the grey changes at screen x = 320;
                // the tests probe on both sides of it.
                const std::uint8_t g = x < 32 ? 64 : 200;
                mask->SetPixel(x, y, {g, g, g, 255});
            }
        }
        material = std::make_shared<ui::Material>(CutoutCover::kShaderName);
        material->SetTexture(CutoutCover::kMaskTex, mask);
        material->SetColor(CutoutCover::kColor, ui::Color::black());
        cover = MakeRect("Cover", canvas, 0, 0, 640, 1136)->AddComponent<Cover>();
        cover->color(ui::Color::black());
        cover->material(material);
    }

    std::shared_ptr<engine::Texture2D> mask;
    std::shared_ptr<ui::Material> material;
    Cover* cover = nullptr;
};

TEST_F(CutoutCoverTest, TheMaskDecidesWhichPixelsTheRangeCovers) {
    struct Case {
        float range;
        Color32 dark;   // where the mask is 64
        Color32 light;  // where it is 200
    } cases[] = {
        {0.0f, kBlack, kBlack},  // closed
        {1.0f, kWhite, kWhite},  // open
        {0.5f, kWhite, kBlack},  // only where the mask is at least half grey
        {0.2f, kBlack, kBlack}, {0.9f, kWhite, kWhite},
    };
    // Range 0.2 gives threshold 51, below both greys, so all stays black; 0.9 gives 230, above
    // both, so all is open.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        material->SetFloat(CutoutCover::kRange, c.range);
        auto frame = Frame();
        for (int y : {5, 568, 1130}) {
            EXPECT_TRUE(Near(frame->GetPixel(20, y), c.dark));
            EXPECT_TRUE(Near(frame->GetPixel(300, y), c.dark));
            EXPECT_TRUE(Near(frame->GetPixel(340, y), c.light));
            EXPECT_TRUE(Near(frame->GetPixel(620, y), c.light));
        }
    }
}

TEST_F(CutoutCoverTest, TheCoverTakesTheGraphicColourTimesItsMaterialColour) {
    cover->color(ui::Color::white());
    material->SetColor(CutoutCover::kColor, ui::Color(1, 0, 0, 1));
    material->SetFloat(CutoutCover::kRange, 0.5f);
    auto frame = Frame();
    EXPECT_TRUE(Near(frame->GetPixel(600, 100), kRed));
    EXPECT_TRUE(Near(frame->GetPixel(40, 100), kWhite));

    cover->color(ui::Color(0, 0, 0, 0.5f));
    frame = Frame();
    // The black tint cancels the material's red, and half alpha over white leaves about 128.
    EXPECT_TRUE(Near(frame->GetPixel(600, 100), {128, 128, 128, 255}));
}

TEST_F(CutoutCoverTest, WithoutAMaskTheCoverIsWholeUntilTheRangeReachesOne) {
    material->SetTexture(CutoutCover::kMaskTex, nullptr);
    material->SetFloat(CutoutCover::kRange, 0.5f);
    auto frame = Frame();
    EXPECT_TRUE(Near(frame->GetPixel(20, 100), kBlack));
    EXPECT_TRUE(Near(frame->GetPixel(620, 100), kBlack));
    material->SetFloat(CutoutCover::kRange, 1.0f);
    frame = Frame();
    EXPECT_TRUE(Near(frame->GetPixel(20, 100), kWhite));
}

// The counter is cumulative. 0.5 and 0.501 both give threshold 128, while 0.7 gives 179, which
// rebuilds although the same half stays covered.
TEST_F(CutoutCoverTest, HolesAreCutAgainOnlyWhenTheRangeReachesAnotherGreyLevelOrTheMaskChanges) {
    material->SetFloat(CutoutCover::kRange, 0.5f);
    Frame();
    Frame();
    EXPECT_EQ(renderer->painter().covers().stats().rebuilds, 1u);
    material->SetFloat(CutoutCover::kRange, 0.501f);  // the same grey level
    Frame();
    EXPECT_EQ(renderer->painter().covers().stats().rebuilds, 1u);
    material->SetFloat(CutoutCover::kRange, 0.7f);
    Frame();
    EXPECT_EQ(renderer->painter().covers().stats().rebuilds, 2u);

    for (int y = 0; y < 64; ++y) {
        // The same texture object is edited in place, so comparing pointers alone would keep the
        // old holes.
        for (int x = 0; x < 32; ++x) mask->SetPixel(x, y, {255, 255, 255, 255});
    }
    auto frame = Frame();
    EXPECT_EQ(renderer->painter().covers().stats().rebuilds, 3u);
    EXPECT_TRUE(Near(frame->GetPixel(20, 100), kBlack));  // now white in the mask: covered
}

}  // namespace
