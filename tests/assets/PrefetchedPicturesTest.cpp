// Pictures decoded ahead of the first screen must be the very pictures the screen would have
// loaded itself: the right one under each name, from the asset root in use when it is shown.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "game/scenes/Pictures.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Texture2D.h"
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;

class PrefetchedPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = engine::Resources::AssetRoot();
        engine::Resources::SetAssetRoot(shipped_);
    }
    void TearDown() override {
        fs::remove_all(other_);
        engine::Resources::UnloadUnusedAssets();
        engine::Resources::SetAssetRoot(previous_);
    }

    static void ExpectSamePicture(const engine::Texture2D& got, const engine::Texture2D& want) {
        EXPECT_EQ(got.width(), want.width());
        EXPECT_EQ(got.height(), want.height());
        EXPECT_TRUE(got.pixels() == want.pixels());
    }

    fs::path shipped_ = testsupport::SourceDir() / "assets";
    fs::path other_ = fs::temp_directory_path() / "velmira-prefetch-test";
    fs::path previous_;
};

TEST_F(PrefetchedPicturesTest, EachNameGetsItsOwnPictureAsTheScreenWouldLoadIt) {
    const auto art = engine::Resources::DecodeTexture(shipped_, "Title/keyart");
    const auto logo = engine::Resources::DecodeTexture(shipped_, "Title/logo");
    ASSERT_TRUE(art && logo);
    ASSERT_FALSE(art->pixels() == logo->pixels());

    game::PrefetchPictures({"Title/logo", "Title/keyart", "Title/none"});
    const auto gotArt = game::FindTexture("Title/keyart");
    const auto gotLogo = game::FindTexture("Title/logo");
    ASSERT_TRUE(gotArt && gotLogo);
    // Decoded on the prefetching thread, not left for the first frame to decode: opaque, so
    // straight into the drawable form, with no pixels on the side.
    EXPECT_TRUE(gotArt->opaqueWordsReady());
    EXPECT_TRUE(gotLogo->opaqueWordsReady());
    EXPECT_FALSE(gotArt->resident());
    ExpectSamePicture(*gotArt, *art);
    ExpectSamePicture(*gotLogo, *logo);
    EXPECT_EQ(gotArt->name(), "Title/keyart");
    EXPECT_EQ(game::FindTexture("Title/none"), nullptr);

    // Taken once; asked again, the picture comes the ordinary way.
    const auto again = game::FindTexture("Title/keyart");
    ASSERT_TRUE(again);
    ExpectSamePicture(*again, *art);
}

// The compositor's words of every shipped JPEG, from libjpeg writing them itself, are the pixels
// the picture decodes to otherwise.
TEST_F(PrefetchedPicturesTest, EveryShippedJpegDecodesToTheSameWordsAsItsPixels) {
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(shipped_ / "Resources")) {
        if (entry.path().extension() != ".jpg") continue;
        const fs::path relative = fs::relative(entry.path(), shipped_ / "Resources");
        const std::string name = (relative.parent_path() / relative.stem()).string();
        SCOPED_TRACE(name);
        const auto picture = engine::Resources::DecodeTexture(shipped_, name);
        ASSERT_TRUE(picture);
        std::vector<std::uint32_t> words;
        ASSERT_TRUE(picture->TakeOpaqueWords(words));
        const auto& rgba = picture->pixels();
        ASSERT_EQ(words.size() * 4, rgba.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::uint8_t* p = rgba.data() + i * 4;
            const std::uint32_t want =
                0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
            differing += words[i] != want || p[3] != 255;
        }
        EXPECT_EQ(differing, 0u);
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

// A picture whose pixels were changed, or that is not a JPEG, has no such words.
TEST_F(PrefetchedPicturesTest, OnlyAnUnchangedJpegHasOpaqueWords) {
    std::vector<std::uint32_t> words;
    auto changed = engine::Resources::DecodeTexture(shipped_, "Title/logo");
    ASSERT_TRUE(changed);
    changed->SetPixel(0, 0, {1, 2, 3, 255});
    EXPECT_FALSE(changed->TakeOpaqueWords(words));
    EXPECT_FALSE(changed->PrepareOpaqueWords());
    EXPECT_EQ(changed->GetPixel(0, 0), (engine::Texture2D::Color32{1, 2, 3, 255}));
    engine::Texture2D made(4, 4);
    EXPECT_FALSE(made.TakeOpaqueWords(words));
    auto png = engine::Resources::DecodeTexture(shipped_, "UI/button");
    ASSERT_TRUE(png);
    EXPECT_FALSE(png->TakeOpaqueWords(words));
}

// A picture decoded for one asset folder is not shown once the game reads another.
TEST_F(PrefetchedPicturesTest, APictureFromAnotherAssetRootIsNotHandedOut) {
    fs::create_directories(other_ / "Resources" / "Title");
    fs::copy_file(shipped_ / "Resources" / "Title" / "logo.jpg",
                  other_ / "Resources" / "Title" / "keyart.jpg");
    const auto art = engine::Resources::DecodeTexture(shipped_, "Title/keyart");
    ASSERT_TRUE(art);

    engine::Resources::SetAssetRoot(other_);
    game::PrefetchPictures({"Title/keyart"});
    engine::Resources::SetAssetRoot(shipped_);
    const auto got = game::FindTexture("Title/keyart");
    ASSERT_TRUE(got);
    ExpectSamePicture(*got, *art);
}

}  // namespace
