// Pictures decoded ahead of the first screen must be the very pictures the screen would have
// loaded itself: the right one under each name, from the asset root in use when it is shown.

#include <gtest/gtest.h>

#include <filesystem>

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
    // Decoded on the prefetching thread, not left for the first frame to decode.
    EXPECT_TRUE(gotArt->resident());
    EXPECT_TRUE(gotLogo->resident());
    ExpectSamePicture(*gotArt, *art);
    ExpectSamePicture(*gotLogo, *logo);
    EXPECT_EQ(gotArt->name(), "Title/keyart");
    EXPECT_EQ(game::FindTexture("Title/none"), nullptr);

    // Taken once; asked again, the picture comes the ordinary way.
    const auto again = game::FindTexture("Title/keyart");
    ASSERT_TRUE(again);
    ExpectSamePicture(*again, *art);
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
