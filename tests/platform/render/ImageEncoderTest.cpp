/*
 * Encodes small generated pictures as PNG or JPEG and decodes them again, or reads the written
 * file, to check what each format preserves. PNG must return identical pixels, while JPEG may
 * drift a little and loses alpha. Write picks the format from the file name and reports failure
 * through its error string.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/render/ImageEncoder.h"

namespace {

using render::ImageEncoder;
using Color32 = engine::Texture2D::Color32;
namespace fs = std::filesystem;

// The sides differ so that swapped width and height would show. Alpha on the blue half climbs from
// 0 to 210 by row, which includes fully transparent pixels.
engine::Texture2D Checker() {
    engine::Texture2D t(16, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            t.SetPixel(x, y,
                       x < 8 ? Color32{250, 10, 10, 255}
                             : Color32{10, 10, 250, static_cast<std::uint8_t>(y * 30)});
        }
    }
    return t;
}

TEST(ImageEncoderTest, PngKeepsEveryPixelAndItsAlpha) {
    const engine::Texture2D picture = Checker();
    auto decoded = engine::Texture2D::Decode(ImageEncoder::EncodeToPNG(picture), "checker.png");
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width(), 16);
    ASSERT_EQ(decoded->height(), 8);
    // Exact equality also covers row 0, where the blue must survive under zero alpha.
    EXPECT_EQ(decoded->pixels(), picture.pixels());
}

TEST(ImageEncoderTest, JpegIsCloseAndOpaqueAndQualityChangesItsSize) {
    engine::Texture2D picture(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            picture.SetPixel(
                x, y,
                {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 128, 100});
        }
    }
    const std::string normal = ImageEncoder::EncodeToJPG(picture);
    auto decoded = engine::Texture2D::Decode(normal, "p.jpg");
    ASSERT_TRUE(decoded);
    for (auto [x, y] : {std::pair{5, 5}, {40, 20}, {60, 60}}) {
        const auto a = picture.GetPixel(x, y);
        const auto b = decoded->GetPixel(x, y);
        // JPEG is lossy, so channels may differ by up to 16; the source's alpha of 100 has no
        // place in the format and comes back as 255.
        EXPECT_NEAR(a.r, b.r, 16);
        EXPECT_NEAR(a.g, b.g, 16);
        EXPECT_NEAR(a.b, b.b, 16);
        EXPECT_EQ(b.a, 255);
    }
    // The default quality has to lie strictly between 10 and 100, judged by the size of the
    // output.
    EXPECT_LT(ImageEncoder::EncodeToJPG(picture, 10).size(), normal.size());
    EXPECT_GT(ImageEncoder::EncodeToJPG(picture, 100).size(), normal.size());
}

TEST(ImageEncoderTest, TheFileNameChoosesTheFormat) {
    struct Case {
        const char* path;
        ImageEncoder::Format format;
    } cases[] = {{"a.jpg", ImageEncoder::Format::Jpeg},
                 {"b.JPEG", ImageEncoder::Format::Jpeg},
                 {"c.png", ImageEncoder::Format::Png},
                 {"d", ImageEncoder::Format::Png},
                 {"e.jpg.png", ImageEncoder::Format::Png}};
    // The last extension decides, whatever its case, so "e.jpg.png" is a PNG; a name without one
    // also falls to PNG.
    for (const auto& c : cases) EXPECT_EQ(ImageEncoder::FormatFor(c.path), c.format) << c.path;
}

TEST(ImageEncoderTest, WritingReplacesTheFileAndRefusesAnEmptyPicture) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const fs::path dir =
        fs::temp_directory_path() / ("velmira-encoder-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "screencapture.jpg";
    { std::ofstream(file) << "an older, longer file that must not survive in part"; }
    std::string error;
    ASSERT_TRUE(ImageEncoder::Write(file, Checker(), error)) << error;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Comparing all bytes with a fresh encoding would expose a leftover tail of the old text.
    EXPECT_EQ(bytes.str(), ImageEncoder::EncodeToJPG(Checker()));

    EXPECT_TRUE(ImageEncoder::EncodeToPNG(engine::Texture2D()).empty());
    EXPECT_FALSE(ImageEncoder::Write(dir / "empty.png", engine::Texture2D(), error));
    EXPECT_FALSE(error.empty());
    // A refused picture must not leave an empty file behind.
    EXPECT_FALSE(fs::exists(dir / "empty.png"));
    fs::remove_all(dir);
}

}  // namespace
