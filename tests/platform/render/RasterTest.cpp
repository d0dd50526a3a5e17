#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/Raster.h"
#include "platform/render/SdlDeleter.h"

namespace {

using render::Raster;

class RasterTest : public ::testing::Test {
protected:
    RasterTest()
        : frame(SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGB888)),
          raster(frame.get()) {}

    static Raster::Image Picture(int w, int h, const std::vector<std::uint8_t>& rgba) {
        Raster::Image image;
        image.Assign(w, h, rgba.data());
        return image;
    }
    int R(int x, int y) const { return static_cast<int>(raster.Pixel(x, y) >> 16 & 0xFF); }
    int G(int x, int y) const { return static_cast<int>(raster.Pixel(x, y) >> 8 & 0xFF); }
    int B(int x, int y) const { return static_cast<int>(raster.Pixel(x, y) & 0xFF); }

    render::SurfacePtr frame;
    Raster raster;
};

TEST_F(RasterTest, BlendingMatchesStraightAlphaOverAndTheVectorPathAgreesWithTheScalarOne) {
    // Width 7: pixels 0-3 go through the four-at-a-time path, 4-6 through the scalar tail.
    struct Case {
        Raster::Rgba under, over;
    } cases[] = {
        {{0, 0, 0, 255}, {255, 0, 0, 128}},      {{255, 255, 255, 255}, {255, 0, 0, 128}},
        {{10, 200, 90, 255}, {250, 20, 130, 1}}, {{10, 200, 90, 255}, {250, 20, 130, 254}},
        {{77, 77, 77, 255}, {0, 0, 0, 153}},     {{200, 100, 50, 255}, {30, 60, 90, 255}},
    };
    for (const auto& c : cases) {
        raster.Clear(c.under);
        raster.FillRect({0, 0, 7, 1}, c.over);
        const float a = c.over.a / 255.0f;
        auto expect = [a](int over, int under) { return over * a + under * (1 - a); };
        for (int x = 0; x < 7; ++x) {
            SCOPED_TRACE(x);
            EXPECT_NEAR(R(x, 0), expect(c.over.r, c.under.r), 1.0);
            EXPECT_NEAR(G(x, 0), expect(c.over.g, c.under.g), 1.0);
            EXPECT_NEAR(B(x, 0), expect(c.over.b, c.under.b), 1.0);
            EXPECT_EQ(raster.Pixel(x, 0), raster.Pixel(0, 0));
        }
    }
}

TEST_F(RasterTest, PicturesAreTintedAndBlendedByTheirOwnAlphaTimesTheTint) {
    // One row: opaque red, half-transparent green, transparent blue (its colour must not show).
    const auto picture = Picture(3, 1, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0});
    raster.Clear({0, 0, 0, 255});
    raster.DrawImage(picture, {0, 0, 3, 1}, {0, 0, 3, 1}, {255, 255, 255, 255});
    EXPECT_EQ(raster.Pixel(0, 0), 0xFF0000u);
    EXPECT_NEAR(G(1, 0), 128, 1);
    EXPECT_EQ(raster.Pixel(2, 0), 0x000000u);

    raster.Clear({255, 255, 255, 255});
    raster.DrawImage(picture, {0, 0, 3, 1}, {0, 0, 3, 1}, {255, 128, 255, 128});
    EXPECT_NEAR(R(0, 0), 255, 1);  // red half over white
    EXPECT_NEAR(G(0, 0), 127, 1);
    // Green at a quarter alpha, its green halved by the tint: 128 / 4 + 255 * 3 / 4.
    EXPECT_NEAR(G(1, 0), 32 + 191, 2);
    EXPECT_EQ(raster.Pixel(2, 0), 0xFFFFFFu);
}

TEST_F(RasterTest, ScalingFiltersBetweenTexelsWithoutBleedingPastTheSourceRectangle) {
    // Black | white | red: only the first two are drawn, stretched over eight pixels.
    const auto picture = Picture(3, 1, {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 255});
    raster.Clear({0, 0, 255, 255});
    raster.DrawImage(picture, {0, 0, 2, 1}, {4, 2, 8, 3}, {255, 255, 255, 255});
    EXPECT_EQ(raster.Pixel(4, 2), 0x000000u);  // the outer texel centres are exact
    EXPECT_EQ(raster.Pixel(11, 4), 0xFFFFFFu);
    for (int x = 5; x < 12; ++x) {
        EXPECT_GE(R(x, 3), R(x - 1, 3));  // a ramp from black to white
        EXPECT_EQ(R(x, 3), B(x, 3));      // never any red
    }
    EXPECT_EQ(raster.Pixel(3, 2), 0x0000FFu);  // outside the target untouched
    EXPECT_EQ(raster.Pixel(12, 2), 0x0000FFu);
    EXPECT_EQ(raster.Pixel(4, 1), 0x0000FFu);
    EXPECT_EQ(raster.Pixel(4, 5), 0x0000FFu);
}

TEST_F(RasterTest, TheClipLimitsEveryOperation) {
    raster.Clear({0, 0, 0, 255});
    const SDL_Rect clip{2, 2, 4, 4};
    raster.Clip(&clip);
    raster.FillRect({0, 0, 16, 8}, {255, 0, 0, 255});
    Raster::Mask mask{2, 2, {255, 255, 255, 255}};
    raster.DrawMask(mask, {4, 0, 8, 8}, {0, 255, 0, 255});
    raster.Clip(nullptr);
    EXPECT_EQ(raster.Pixel(2, 2), 0xFF0000u);
    EXPECT_EQ(raster.Pixel(5, 5), 0x00FF00u);
    EXPECT_EQ(raster.Pixel(1, 2), 0x000000u);
    EXPECT_EQ(raster.Pixel(6, 3), 0x000000u);
    EXPECT_EQ(raster.Pixel(8, 1), 0x000000u);
}

TEST_F(RasterTest, MasksDrawTheirColourByCoverage) {
    raster.Clear({255, 255, 255, 255});
    Raster::Mask mask{4, 1, {0, 85, 170, 255}};
    raster.DrawMask(mask, {0, 0, 4, 1}, {0, 0, 0, 255});
    EXPECT_EQ(R(0, 0), 255);
    EXPECT_NEAR(R(1, 0), 170, 1);
    EXPECT_NEAR(R(2, 0), 85, 1);
    EXPECT_EQ(R(3, 0), 0);
}

TEST(RasterFormatTest, OnlyXrgbFramesAreAccepted) {
    render::SurfacePtr abgr(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ABGR8888));
    EXPECT_THROW(Raster{abgr.get()}, std::invalid_argument);
    render::SurfacePtr rgb565(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 16, SDL_PIXELFORMAT_RGB565));
    EXPECT_THROW(Raster{rgb565.get()}, std::invalid_argument);
}

}  // namespace
