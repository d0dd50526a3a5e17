/*
 * Checks the software compositor in two ways. The first tests draw on a small frame and compare
 * single pixels with results worked out by hand, allowing a step or two where rounding may differ.
 * The scaled identity tests draw the same picture or mask twice, with Raster on an SDL surface and
 * with the plain loops of namespace reference on a vector, and compare all 32 bits of each pixel.
 * Canvas starts both sides from the same noise, so a pixel that only one side touches shows too.
 * Whoever changes rounding, sampling or blending in the raster has to change the reference to
 * match.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/render/Raster.h"
#include "platform/render/SdlDeleter.h"

namespace {

using render::Raster;

// The surface format holds a pixel as one 32-bit word with red in bits 16-23, green in 8-15 and
// blue in 0-7, which is what the hexadecimal constants in the tests and the three channel readers
// rely on.
class RasterTest : public ::testing::Test {
protected:
    RasterTest()
        : frame(SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGB888)),
          raster(frame.get()) {}

    // Only the pointer reaches Assign, not the length, so the vector must hold w * h * 4 bytes in
    // R, G, B, A order.
    static Raster::Image Picture(int w, int h, const std::vector<std::uint8_t>& rgba) {
        Raster::Image image;
        image.Assign(w, h, rgba.data());
        return image;
    }
    // The shift binds tighter than the mask, so this is (pixel >> 16) & 0xFF; the unused top byte
    // never gets into the result.
    int R(int x, int y) const { return static_cast<int>(raster.Pixel(x, y) >> 16 & 0xFF); }
    int G(int x, int y) const { return static_cast<int>(raster.Pixel(x, y) >> 8 & 0xFF); }
    int B(int x, int y) const { return static_cast<int>(raster.Pixel(x, y) & 0xFF); }

    // Declared before the raster because members are built in this order and the raster's
    // constructor is handed the surface; on the way out the raster goes first.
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
    // Each case fills a flat colour over a flat colour, so one expected value serves the whole
    // row. For red at alpha 128 over black that is 255 * 128 / 255 = 128; at alpha 1, 250 over 10
    // gives about 10.9, which catches a blend that drops very small alphas or rounds them up too
    // far.
    for (const auto& c : cases) {
        raster.Clear(c.under);
        raster.FillRect({0, 0, 7, 1}, c.over);
        const float a = c.over.a / 255.0f;
        auto expect = [a](int over, int under) { return over * a + under * (1 - a); };
        for (int x = 0; x < 7; ++x) {
            SCOPED_TRACE(x);
            // One step of tolerance leaves room for rounding twice, once when the colour is
            // multiplied by its alpha and once when the frame's share is added.
            EXPECT_NEAR(R(x, 0), expect(c.over.r, c.under.r), 1.0);
            EXPECT_NEAR(G(x, 0), expect(c.over.g, c.under.g), 1.0);
            EXPECT_NEAR(B(x, 0), expect(c.over.b, c.under.b), 1.0);
            // The colour checks allow a step of error, this one allows none: a tail pixel that
            // rounds differently from pixel 0 would show as a seam at the end of a fill.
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

    // White underneath shows what black hides: how much of the old frame is kept. At tint alpha
    // 128 the opaque red texel keeps 127/255 of the white, so green and blue read 127 while red
    // adds up to 128 + 127 = 255.
    raster.Clear({255, 255, 255, 255});
    raster.DrawImage(picture, {0, 0, 3, 1}, {0, 0, 3, 1}, {255, 128, 255, 128});
    EXPECT_NEAR(R(0, 0), 255, 1);  // red half over white
    EXPECT_NEAR(G(0, 0), 127, 1);
    // Green at a quarter alpha, its green halved by the tint: 128 / 4 + 255 * 3 / 4.
    EXPECT_NEAR(G(1, 0), 32 + 191, 2);
    // Multiplied by its alpha of 0 the blue texel becomes all zero, so it adds nothing and keeps
    // all of the white. Its colour must not come back through the tint.
    EXPECT_EQ(raster.Pixel(2, 0), 0xFFFFFFu);
}

TEST_F(RasterTest, ScalingFiltersBetweenTexelsWithoutBleedingPastTheSourceRectangle) {
    // Black | white | red: only the first two are drawn, stretched over eight pixels.
    const auto picture = Picture(3, 1, {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 255});
    raster.Clear({0, 0, 255, 255});
    // Two texels over eight pixels make a step of a quarter texel. The pixel centres fall at
    // -0.375, -0.125, 0.125 and so on up to 1.375, and are held to the range 0 to 1, so the first
    // two columns are pure black, the last two pure white and the four between them form the ramp.
    raster.DrawImage(picture, {0, 0, 2, 1}, {4, 2, 8, 3}, {255, 255, 255, 255});
    EXPECT_EQ(raster.Pixel(4, 2), 0x000000u);  // the outer texel centres are exact
    EXPECT_EQ(raster.Pixel(11, 4), 0xFFFFFFu);
    for (int x = 5; x < 12; ++x) {
        EXPECT_GE(R(x, 3), R(x - 1, 3));  // a ramp from black to white
        // Black and white mix to greys with equal red and blue. Any share of the third texel, 255
        // in red and 0 in blue, would pull the two apart.
        EXPECT_EQ(R(x, 3), B(x, 3));      // never any red
    }
    EXPECT_EQ(raster.Pixel(3, 2), 0x0000FFu);  // outside the target untouched
    EXPECT_EQ(raster.Pixel(12, 2), 0x0000FFu);
    EXPECT_EQ(raster.Pixel(4, 1), 0x0000FFu);
    EXPECT_EQ(raster.Pixel(4, 5), 0x0000FFu);
}

TEST_F(RasterTest, TheClipLimitsEveryOperation) {
    raster.Clear({0, 0, 0, 255});
    // Covers columns and rows 2 to 5. The checks below read pixels just inside its corners and
    // just outside its left and right edges.
    const SDL_Rect clip{2, 2, 4, 4};
    raster.Clip(&clip);
    raster.FillRect({0, 0, 16, 8}, {255, 0, 0, 255});
    Raster::Mask mask{2, 2, {255, 255, 255, 255}};
    // A mask of full coverage stretched over columns 4 to 11, so only columns 4 and 5 lie inside
    // the clip. Pixel 5,5 therefore turns green over the red fill, 2,2 stays red, and 8,1 is
    // inside the mask but outside the clip.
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
    // Black over white leaves 255 minus the coverage: 85 gives 170 and 170 gives 85. The two ends
    // are compared exactly, because no coverage must leave the pixel alone and full coverage must
    // replace it.
    raster.DrawMask(mask, {0, 0, 4, 1}, {0, 0, 0, 255});
    EXPECT_EQ(R(0, 0), 255);
    EXPECT_NEAR(R(1, 0), 170, 1);
    EXPECT_NEAR(R(2, 0), 85, 1);
    EXPECT_EQ(R(3, 0), 0);
}

// The compositor's arithmetic written out one pixel at a time, with no row caching and no vector
// code: the optimised loops must land on exactly these bits.
namespace reference {

// Divides by 255 with rounding to nearest and no division, for products of two bytes. For 128 *
// 255 = 32640, adding 128 gives 32768, and (32768 + 128) >> 8 is 128. A factor of 255 returns the
// other factor unchanged, which the shortcuts in DrawImage depend on.
std::uint32_t Div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Mixes two pixels with weights in 256ths, two channels per multiplication. The weights add up to
// 256, so a channel reaches at most 255 * 256 = 65280 and never carries into its neighbour. Alpha
// and green are moved down before the multiplication, which leaves their results already in place.
// The fraction is cut off, not rounded: halfway between 0 and 255 is 127.
std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t iw = 256 - w;
    const std::uint32_t rb = (((a & 0xFF00FFu) * iw + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const std::uint32_t ag =
        (((a >> 8) & 0xFF00FFu) * iw + ((b >> 8) & 0xFF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

// Expects a source already multiplied by its alpha. Each channel is then at most the alpha, so
// source plus the frame's remaining share cannot pass 255 and spill into the next channel.
// Half-transparent red, 128 in alpha and red, over white gives 128 + 127 = 255 in red and 127 in
// the others. The top byte of the result is always 0xFF.
std::uint32_t Over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t ia = 255 - (src >> 24);
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= (s + Div255(d * ia)) << shift;
    }
    return out;
}

// Turns R, G, B, A bytes into words with alpha on top and the colours scaled by it; 200 at alpha
// 128 becomes 100. The opaque flag holds only if each alpha is exactly 255, and stays true for a
// picture with no texels.
std::vector<std::uint32_t> Premultiply(int w, int h, const std::uint8_t* rgba, bool& opaque) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    opaque = true;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t* p = rgba + i * 4;
        const std::uint32_t a = p[3];
        opaque = opaque && a == 255;
        out[i] = (a << 24) | (Div255(p[0] * a) << 16) | (Div255(p[1] * a) << 8) | Div255(p[2] * a);
    }
    return out;
}

// Where target pixel `i` samples along one axis: 16.16 texel coordinate, clamped to the outer texel
// centres. Sampling starts at the first pixel the clip shows and steps from there.
struct Sample {
    // At the last texel of the source both are the same, so reading the neighbour never leaves the
    // source rectangle.
    int index, next;
    // Share of the next texel in 256ths, 0 to 255; the current texel gets the rest.
    std::uint32_t weight;
};
Sample At(int srcPos, int srcLen, int dstPos, int dstLen, int firstVisible, int i) {
    const std::int64_t min = static_cast<std::int64_t>(srcPos) << 16;
    const std::int64_t max = static_cast<std::int64_t>(srcPos + srcLen - 1) << 16;
    std::int64_t u;
    // With equal lengths the coordinate is a whole texel and the weight comes out as 0, so the
    // picture is copied unfiltered. The formula below is not used here, and no rounding of the
    // step can creep in.
    if (srcLen == dstLen) {
        u = (static_cast<std::int64_t>(srcPos) + (i - dstPos)) << 16;
    } else {
        const std::int64_t rel = firstVisible - dstPos;
        const std::int64_t step = (static_cast<std::int64_t>(srcLen) << 16) / dstLen;
        // The centre of the first visible pixel mapped to the source, less half a texel (32768),
        // then whole steps from there. With 2 texels on 8 pixels the start is 8192 - 32768 =
        // -24576 and the step 16384, so pixel 3 lands on 24576: texel 0 with weight 96. The step
        // is cut to a whole number, so its error grows with the distance from firstVisible;
        // starting elsewhere gives other bits.
        u = min + ((2 * rel + 1) * srcLen << 16) / (2 * dstLen) - 32768 + step * (i - firstVisible);
    }
    // Pixels near the edges have centres outside the outer texels' centres. Holding them there
    // repeats the edge texel instead of reading one beside the source rectangle.
    const std::int64_t c = std::clamp(u, min, max);
    const int index = static_cast<int>(c >> 16);
    return {index, c >= max ? index : index + 1, static_cast<std::uint32_t>((c >> 8) & 0xFF)};
}

struct Frame {
    int w, h;
    // Rows follow each other without padding, so a pixel is at y * w + x; the SDL surface has its
    // own pitch.
    std::vector<std::uint32_t> px;
};

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    // Replaces whatever a failed intersection left behind with zeros, so callers can tell an empty
    // result by its width alone.
    if (!SDL_IntersectRect(&a, &b, &out)) out = {0, 0, 0, 0};
    return out;
}

void DrawImage(Frame& f, const Raster::Image& image, const SDL_Rect& source, const SDL_Rect& target,
               Raster::Rgba t, const SDL_Rect& clip, const SDL_Rect& limit) {
    // A source reaching past the picture is cut, but the target is not cut with it: what remains
    // is stretched over the whole target. Source {-4, 10, 30, 30} on a 20 by 20 picture becomes
    // {0, 10, 20, 10}.
    const SDL_Rect src = Intersect(source, {0, 0, image.width, image.height});
    const SDL_Rect visible = Intersect(target, clip);
    // Clip and limit play different parts. The clip decides where sampling starts, the limit only
    // which of those pixels are written, so a picture drawn through a limit has the same pixels
    // there as one drawn whole.
    const SDL_Rect v = Intersect(visible, limit);
    if (t.a == 0 || src.w == 0 || target.w <= 0 || target.h <= 0 || v.w == 0) return;
    // The texels carry their alpha already, so the tint is multiplied by its own alpha once and
    // then applied to all four channels. Tint green 128 at alpha 128 becomes 64, and a texel green
    // of 128 becomes 128 * 64 / 255 = 32.
    const std::uint32_t mr = Div255(std::uint32_t{t.r} * t.a),
                        mg = Div255(std::uint32_t{t.g} * t.a),
                        mb = Div255(std::uint32_t{t.b} * t.a), ma = t.a;
    // The two shortcuts this allows change no bits: multiplying by 255 and dividing by it returns
    // the same byte, and an opaque source laid over the frame simply replaces it.
    const bool identity = t.r == 255 && t.g == 255 && t.b == 255 && t.a == 255;
    const auto texel = [&](int x, int y) {
        return image.pixels[static_cast<std::size_t>(y) * image.width + x];
    };
    for (int y = v.y; y < v.y + v.h; ++y) {
        const Sample sy = At(src.y, src.h, target.y, target.h, visible.y, y);
        const std::uint32_t wy = src.h == target.h ? 0 : sy.weight;
        for (int x = v.x; x < v.x + v.w; ++x) {
            const Sample sx = At(src.x, src.w, target.x, target.w, visible.x, x);
            // Filtering runs along the row first and between the two rows afterwards. Lerp cuts
            // off fractions each time, so the other order could end one step away.
            const auto across = [&](int row) {
                return src.w == target.w
                           ? texel(sx.index, row)
                           : Lerp(texel(sx.index, row), texel(sx.next, row), sx.weight);
            };
            std::uint32_t p = across(sy.index);
            if (wy) p = Lerp(p, across(sy.next), wy);
            std::uint32_t& d = f.px[static_cast<std::size_t>(y) * f.w + x];
            if (identity && image.opaque) {
                d = p;
                continue;
            }
            if (!identity) {
                p = (Div255((p >> 24) * ma) << 24) | (Div255(((p >> 16) & 0xFF) * mr) << 16) |
                    (Div255(((p >> 8) & 0xFF) * mg) << 8) | Div255((p & 0xFF) * mb);
            }
            d = Over(p, d);
        }
    }
}

void DrawMask(Frame& f, const Raster::Mask& mask, const SDL_Rect& target, Raster::Rgba color,
              const SDL_Rect& clip, const SDL_Rect& limit) {
    const SDL_Rect visible = Intersect(target, clip);
    const SDL_Rect v = Intersect(visible, limit);
    if (color.a == 0 || target.w <= 0 || target.h <= 0 || v.w == 0) return;
    const auto cov = [&](int x, int y) -> std::uint32_t {
        return mask.coverage[static_cast<std::size_t>(y) * mask.width + x];
    };
    for (int y = v.y; y < v.y + v.h; ++y) {
        const Sample sy = At(0, mask.height, target.y, target.h, visible.y, y);
        const std::uint32_t wy = mask.height == target.h ? 0 : sy.weight;
        for (int x = v.x; x < v.x + v.w; ++x) {
            const Sample sx = At(0, mask.width, target.x, target.w, visible.x, x);
            std::uint32_t c;
            // Only the rows can need mixing here, and a column weight of 0 in the general branch
            // would give the same number.
            if (mask.width == target.w) {
                c = wy ? (cov(sx.index, sy.index) * (256 - wy) + cov(sx.index, sy.next) * wy) >> 8
                       : cov(sx.index, sy.index);
            } else {
                const auto across = [&](int row) {
                    return cov(sx.index, row) * (256 - sx.weight) + cov(sx.next, row) * sx.weight;
                };
                // Both mixes keep all their bits until this one shift, unlike pictures, where each
                // Lerp cuts off its fraction. The largest sum is 255 * 256 * 256, well within 32
                // bits.
                c = (across(sy.index) * (256 - wy) + across(sy.next) * wy) >> 16;
            }
            // Coverage scales the alpha, and the colour is then scaled by the result. Coverage 128
            // with a colour alpha of 130 gives 65. Zero coverage makes the source all zero, and
            // Over then leaves the pixel's colour as it was.
            const std::uint32_t a = Div255(c * color.a);
            const std::uint32_t src = (a << 24) | (Div255(std::uint32_t{color.r} * a) << 16) |
                                      (Div255(std::uint32_t{color.g} * a) << 8) |
                                      Div255(std::uint32_t{color.b} * a);
            std::uint32_t& d = f.px[static_cast<std::size_t>(y) * f.w + x];
            d = Over(src, d);
        }
    }
}

}  // namespace reference

// Pictures of every kind the game draws: opaque, with alpha (transparent and opaque texels mixed
// in), of any size; bytes from a fixed seed so a failure repeats.
std::vector<std::uint8_t> Bytes(int w, int h, bool alpha, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c) rgba[i + c] = static_cast<std::uint8_t>(random());
        // With alpha wanted, about a quarter of the texels are opaque, a quarter fully transparent
        // and the rest random. Without it all are 255, though this number is drawn from the
        // generator all the same.
        const unsigned pick = random() % 4;
        rgba[i + 3] = !alpha || pick == 0 ? 255
                      : pick == 1         ? 0
                                          : static_cast<std::uint8_t>(random());
    }
    return rgba;
}

// A frame of the given size filled with noise, as the raster and as the reference see it.
struct Canvas {
    render::SurfacePtr surface;
    reference::Frame expected;
    Canvas(int w, int h, unsigned seed)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888)),
          expected{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)} {
        std::mt19937 random(seed);
        for (auto& p : expected.px) p = 0xFF000000u | (random() & 0xFFFFFFu);
        // Copied row by row because the surface's pitch may be larger than the width times four.
        for (int y = 0; y < h; ++y)
            std::memcpy(Row(y), &expected.px[static_cast<std::size_t>(y) * w], w * 4u);
    }
    // The pitch counts bytes, so the address is worked out on a byte pointer before it is read as
    // pixels.
    std::uint32_t* Row(int y) const {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                y * surface->pitch);
    }
    // Every pixel, all 32 bits, the first difference reported.
    ::testing::AssertionResult Matches() const {
        for (int y = 0; y < expected.h; ++y) {
            for (int x = 0; x < expected.w; ++x) {
                const std::uint32_t got = Row(y)[x];
                const std::uint32_t want =
                    expected.px[static_cast<std::size_t>(y) * expected.w + x];
                if (got != want) {
                    char text[64];
                    std::snprintf(text, sizeof text, "pixel %d,%d: %08X instead of %08X", x, y,
                                  static_cast<unsigned>(got), static_cast<unsigned>(want));
                    return ::testing::AssertionFailure() << text;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
};

TEST(RasterIdentityTest, PicturesAreTakenInPremultipliedAsPixelByPixelArithmeticDoes) {
    // Every straight colour value at every alpha, then pictures opaque but for one texel at the
    // start, the middle or the end, and sizes that end between vector widths.
    std::vector<std::uint8_t> everyPair(256 * 256 * 4);
    // Alpha grows by row and the colour value by column. Each channel runs through all 256 values
    // in its own order, so mixed-up channels show as well as wrong rounding.
    for (int a = 0; a < 256; ++a) {
        for (int v = 0; v < 256; ++v) {
            std::uint8_t* p = &everyPair[static_cast<std::size_t>(a * 256 + v) * 4];
            p[0] = static_cast<std::uint8_t>(v);
            p[1] = static_cast<std::uint8_t>(255 - v);
            p[2] = static_cast<std::uint8_t>(v ^ 0x5A);
            p[3] = static_cast<std::uint8_t>(a);
        }
    }
    // The last row of the table, where alpha is 255: the same colours as an entirely opaque
    // picture.
    std::vector<std::uint8_t> everyValueOpaque(everyPair.end() - 256 * 4, everyPair.end());
    struct Case {
        const char* name;
        int w, h;
        std::vector<std::uint8_t> rgba;
        int translucent = -1;  // this texel's alpha set to 254
    } cases[] = {
        {"every value and alpha", 256, 256, everyPair},
        {"every value opaque", 256, 1, everyValueOpaque},
        {"opaque 1x1", 1, 1, Bytes(1, 1, false, 1)},
        {"opaque 3x3", 3, 3, Bytes(3, 3, false, 2)},
        {"opaque 37x29", 37, 29, Bytes(37, 29, false, 3)},
        {"first texel translucent", 37, 29, Bytes(37, 29, false, 4), 0},
        {"middle texel translucent", 37, 29, Bytes(37, 29, false, 5), 37 * 14 + 3},
        {"last texel translucent", 37, 29, Bytes(37, 29, false, 6), 37 * 29 - 1},
        {"last of 1x7 translucent", 1, 7, Bytes(1, 7, false, 7), 6},
        {"alpha 23x11", 23, 11, Bytes(23, 11, true, 8)},
        {"empty", 0, 0, {}},
    };
    Raster::Image image;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 254 is as near to opaque as an alpha gets without being so. The flag must turn false for
        // this one texel wherever it lies, even in the last few that do not fill a vector.
        if (c.translucent >= 0) c.rgba[static_cast<std::size_t>(c.translucent) * 4 + 3] = 254;
        // The same image object is taken in again each time, as a cache slot would be.
        image.Assign(c.w, c.h, c.rgba.data());
        bool opaque = false;
        const auto expected = reference::Premultiply(c.w, c.h, c.rgba.data(), opaque);
        EXPECT_EQ(image.width, c.w);
        EXPECT_EQ(image.height, c.h);
        // For the empty picture the reference reports opaque, so the raster must as well; its data
        // pointer may be null in that case.
        EXPECT_EQ(image.opaque, opaque);
        EXPECT_TRUE(image.pixels == expected);
    }
}

// The cases pair each kind of scaling, per axis, with opaque and translucent pictures, tints,
// sources and targets that overhang, clips and limits. Sizes are mostly odd so that rows end
// between vector widths.
TEST(RasterIdentityTest, ScaledPicturesAreDrawnBitForBitAsPixelByPixelFiltering) {
    const Raster::Rgba plain{255, 255, 255, 255};
    const Raster::Rgba colour{200, 90, 255, 255};
    const Raster::Rgba translucent{255, 255, 255, 170};
    const Raster::Rgba both{30, 220, 140, 99};
    static constexpr SDL_Rect none{0, 0, 0, 0};  // no clip or limit: the whole frame
    struct Case {
        const char* name;
        int pw, ph;  // the picture
        bool alpha;
        SDL_Rect source, target;
        Raster::Rgba tint;
        SDL_Rect clip = none, limit = none;
    } cases[] = {
        {"down like the title", 64, 113, false, {0, 0, 64, 113}, {3, 2, 54, 96}, plain},
        {"down 1136 to 960 rows", 5, 1136, false, {0, 0, 5, 1136}, {1, 0, 7, 960}, plain},
        {"down more than twice", 61, 47, false, {0, 0, 61, 47}, {0, 0, 19, 13}, plain},
        {"up", 13, 7, false, {0, 0, 13, 7}, {2, 3, 57, 41}, plain},
        {"up exactly twice", 16, 12, false, {0, 0, 16, 12}, {0, 0, 32, 24}, plain},
        {"up with alpha and tint", 11, 9, true, {0, 0, 11, 9}, {1, 1, 50, 37}, both},
        {"down with alpha", 41, 37, true, {0, 0, 41, 37}, {5, 4, 23, 29}, plain},
        {"down tinted", 41, 37, false, {0, 0, 41, 37}, {0, 0, 35, 30}, colour},
        {"down translucent", 41, 37, false, {0, 0, 41, 37}, {2, 2, 30, 33}, translucent},
        {"rows exact, columns scaled", 20, 30, true, {0, 0, 20, 30}, {0, 0, 45, 30}, plain},
        {"columns exact, rows scaled", 30, 20, false, {0, 0, 30, 20}, {3, 1, 30, 43}, plain},
        {"columns exact, rows scaled, alpha", 30, 20, true, {0, 0, 30, 20}, {3, 1, 30, 43}, both},
        {"same size", 23, 17, true, {0, 0, 23, 17}, {4, 4, 23, 17}, translucent},
        {"one texel", 1, 1, false, {0, 0, 1, 1}, {5, 5, 9, 7}, plain},
        {"one texel with alpha", 1, 1, true, {0, 0, 1, 1}, {5, 5, 9, 7}, colour},
        {"one column", 1, 9, false, {0, 0, 1, 9}, {0, 0, 6, 40}, plain},
        {"one row", 9, 1, true, {0, 0, 9, 1}, {0, 0, 50, 3}, plain},
        {"one pixel wide target", 17, 19, false, {0, 0, 17, 19}, {7, 0, 1, 44}, plain},
        {"narrow targets", 17, 19, false, {0, 0, 17, 19}, {7, 0, 3, 44}, both},
        {"inside a bigger picture", 40, 30, false, {5, 3, 20, 17}, {0, 0, 61, 40}, plain},
        {"inside, down", 40, 30, true, {9, 2, 27, 25}, {1, 0, 14, 11}, translucent},
        {"source past the picture", 20, 20, false, {-4, 10, 30, 30}, {0, 0, 50, 40}, plain},
        {"target past the frame", 30, 30, false, {0, 0, 30, 30}, {-13, -7, 50, 70}, plain},
        {"clipped", 50, 40, false, {0, 0, 50, 40}, {0, 0, 60, 45}, plain, {7, 5, 33, 29}},
        {"clipped, down", 50, 40, true, {0, 0, 50, 40}, {2, 1, 37, 31}, both, {9, 3, 21, 27}},
        {"limited", 50, 40, false, {0, 0, 50, 40}, {0, 0, 60, 45}, plain, none, {11, 9, 27, 17}},
        {"limited to one pixel",
         50,
         40,
         false,
         {0, 0, 50, 40},
         {0, 0, 60, 45},
         plain,
         none,
         {13, 20, 1, 1}},
        {"clipped and limited",
         50,
         40,
         true,
         {0, 0, 50, 40},
         {1, 2, 61, 43},
         colour,
         {4, 6, 40, 30},
         {10, 1, 19, 21}},
    };
    Raster raster;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Raster::Image image;
        image.Assign(c.pw, c.ph,
                     Bytes(c.pw, c.ph, c.alpha, static_cast<unsigned>(c.pw * c.ph)).data());
        // Tall targets get a frame of their own height: the case with 960 rows would otherwise be
        // compared in its first 48 only.
        Canvas canvas(64, c.target.h > 48 ? c.target.h : 48, 11);
        // One raster for every case, so scratch left from the one before must not leak in.
        raster.Bind(canvas.surface.get());
        const SDL_Rect all{0, 0, canvas.expected.w, canvas.expected.h};
        const SDL_Rect clip = c.clip.w ? c.clip : all, limit = c.limit.w ? c.limit : all;
        raster.Clip(&clip);
        // A limit must not move the start of sampling. In the case limited to pixel 13,20, 50
        // texels go onto 60 columns: stepping from column 0 gives 704507 at column 13, weight 191,
        // while starting at column 13 itself would give 704512, weight 192.
        raster.Limit(&limit);
        raster.DrawImage(image, c.source, c.target, c.tint);
        // Reads the texels the raster's own Assign produced, so a failure here points to scaling
        // or blending and not to how the picture was taken in.
        reference::DrawImage(canvas.expected, image, c.source, c.target, c.tint, clip, limit);
        EXPECT_TRUE(canvas.Matches());
    }
}

TEST(RasterIdentityTest, ScaledMasksAreDrawnBitForBitAsPixelByPixelFiltering) {
    static constexpr SDL_Rect none{0, 0, 0, 0};
    struct Case {
        const char* name;
        int mw, mh;
        SDL_Rect target;
        Raster::Rgba color;
        SDL_Rect clip = none, limit = none;
    } cases[] = {
        {"same size", 23, 9, {3, 4, 23, 9}, {20, 30, 40, 255}},
        {"down", 47, 31, {1, 2, 30, 20}, {250, 240, 230, 255}},
        {"up", 9, 7, {0, 1, 41, 30}, {250, 240, 230, 200}},
        {"rows scaled only", 21, 10, {2, 0, 21, 33}, {0, 0, 0, 255}},
        {"columns scaled only", 10, 21, {2, 0, 37, 21}, {90, 200, 10, 130}},
        {"one texel", 1, 1, {4, 4, 7, 5}, {255, 0, 0, 255}},
        {"clipped", 40, 30, {0, 0, 50, 40}, {200, 200, 0, 255}, {5, 7, 31, 19}},
        {"limited", 40, 30, {0, 0, 50, 40}, {200, 200, 0, 255}, none, {9, 3, 13, 29}},
    };
    // Shared by all cases, like the one for pictures, so clip, limit and scratch rows of one case
    // meet the sizes of the next.
    Raster raster;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Raster::Mask mask{c.mw, c.mh, {}};
        std::mt19937 random(static_cast<unsigned>(c.mw * 31 + c.mh));
        for (int i = 0; i < c.mw * c.mh; ++i) {
            // Glyph-like: half empty, so whole runs of pixels are left alone, the rest full or
            // on an edge.
            const unsigned pick = random() % 4;
            mask.coverage.push_back(pick < 2    ? 0
                                    : pick == 2 ? 255
                                                : static_cast<std::uint8_t>(random()));
        }
        Canvas canvas(64, 48, 5);
        raster.Bind(canvas.surface.get());
        const SDL_Rect all{0, 0, 64, 48};
        const SDL_Rect clip = c.clip.w ? c.clip : all, limit = c.limit.w ? c.limit : all;
        raster.Clip(&clip);
        raster.Limit(&limit);
        raster.DrawMask(mask, c.target, c.color);
        reference::DrawMask(canvas.expected, mask, c.target, c.color, clip, limit);
        EXPECT_TRUE(canvas.Matches());
    }
}

// One frame has 32 bits but another channel order, the other 16 bits per pixel. Accepting either
// would write colours into the wrong channels or the wrong bytes.
TEST(RasterFormatTest, OnlyXrgbFramesAreAccepted) {
    render::SurfacePtr abgr(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ABGR8888));
    EXPECT_THROW(Raster{abgr.get()}, std::invalid_argument);
    render::SurfacePtr rgb565(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 16, SDL_PIXELFORMAT_RGB565));
    EXPECT_THROW(Raster{rgb565.get()}, std::invalid_argument);
}

}  // namespace
