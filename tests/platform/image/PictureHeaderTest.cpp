/*
 * Feeds picture bytes, from fixture files or written inline, to image::CheckPictureSize and checks
 * both outcomes: a width and height for a picture it accepts, an empty result and a reason for one
 * it refuses. Fixture reads each file whole into a string, so both tests hand over bytes in
 * memory.
 */
#include "platform/image/PictureHeader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Without the environment variable the path starts at the working directory. A file that cannot be
// opened comes back as an empty string.
std::string Fixture(const char* name) {
    const char* root = std::getenv("VELMIRA_SOURCE_DIR");
    std::ifstream in(std::filesystem::path(root ? root : ".") / "tests/fixtures/image" / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PictureHeaderTest, SizesComeFromTheDecodersOwnHeaderParsers) {
    struct Case {
        const char* file;
        int width, height;
    };
    // fill.jpg has a fill byte before its frame marker: legal, and what a hand-written marker
    // walk gets wrong.
    for (const Case& c : {Case{"tiny.png", 8, 6}, Case{"tiny.jpg", 8, 6}, Case{"fill.jpg", 8, 6}}) {
        std::string why;
        auto size = image::CheckPictureSize(Fixture(c.file), image::kMaxPictureSide, &why);
        ASSERT_TRUE(size) << c.file << ": " << why;
        EXPECT_EQ(size->width, c.width) << c.file;
        EXPECT_EQ(size->height, c.height) << c.file;
    }
}

TEST(PictureHeaderTest, OversizedDamagedAndForeignPicturesAreRefusedBeforeDecoding) {
    const std::pair<std::string, const char*> cases[] = {
        {Fixture("huge.png"), "60000x60000 is larger than 4096 pixels a side"},
        {Fixture("huge.jpg"), "60000x60000 is larger than 4096 pixels a side"},
        {Fixture("truncated.jpg"), "JPEG header does not read"},
        {Fixture("tiny.png").substr(0, 20), "PNG header does not read"},
        {"GIF89a not ours", "not a PNG or JPEG"},
        {"", "not a PNG or JPEG"},
    };
    for (const auto& [bytes, why] : cases) {
        std::string error;
        EXPECT_FALSE(image::CheckPictureSize(bytes, image::kMaxPictureSide, &error)) << why;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and the message may go on.
        EXPECT_EQ(error.rfind(why, 0), 0u) << error;
    }
    // A smaller limit of the caller's own applies as well.
    EXPECT_FALSE(image::CheckPictureSize(Fixture("tiny.png"), 4));
}

}  // namespace
