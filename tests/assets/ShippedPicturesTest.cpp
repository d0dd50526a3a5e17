// Every picture and sound the shipped scripts and tables name, decoded the way the game decodes
// it and measured against the place it fills. Lint only asks whether a file is there; a picture
// drawn at the wrong size, cut short or re-encoded badly would otherwise show up as a stretched
// or empty screen in one chapter nobody happened to play.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <variant>

#include "game/scenes/Pictures.h"
#include "game/state/MasterTables.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Texture2D.h"
#include "platform/render/MixerAudioBackend.h"
#include "platform/scenario/ScenarioPack.h"
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;
using scenario::ResourceKind;

struct Size {
    int width, height;
};

// Full screens are drawn at the design size; cards and papers at twice the slot they fill, so
// their type stays crisp on a large screen.
constexpr Size kScreen{640, 1136};
constexpr Size kBanner{2 * 640, 2 * 200};
constexpr Size kPlate{2 * 300, 2 * 56};
constexpr Size kDocument{2 * 560, 2 * 760};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ShippedPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = engine::Resources::AssetRoot();
        engine::Resources::SetAssetRoot(testsupport::SourceDir() / "assets");
    }
    void TearDown() override {
        engine::Resources::UnloadUnusedAssets();
        engine::Resources::SetAssetRoot(previous_);
    }

    // The named resource picture, decoded, at exactly `size`.
    static void ExpectPicture(const std::string& name, Size size) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(engine::Resources::Exists(name)) << "missing";
        auto texture = engine::Resources::LoadTexture(name);
        ASSERT_NE(texture, nullptr) << "does not decode";
        EXPECT_EQ(texture->width(), size.width);
        EXPECT_EQ(texture->height(), size.height);
    }

    fs::path previous_;
};

TEST_F(ShippedPicturesTest, WhatTheScriptsNameDecodesAtTheSizeOfItsPlace) {
    std::string why;
    auto pack =
        scenario::ScenarioPack::Load(testsupport::SourceDir() / "assets/Resources/Scenario", why);
    ASSERT_TRUE(pack) << why;

    std::map<ResourceKind, std::set<std::string>> named;
    for (const auto& script : pack->program().scripts()) {
        for (const auto& statement : script.statements) {
            std::visit(
                [&](const auto& n) {
                    using T = std::decay_t<decltype(n)>;
                    if constexpr (std::is_same_v<T, scenario::BackgroundStmt>) {
                        if (!n.picture.empty()) named[ResourceKind::Background].insert(n.picture);
                    } else if constexpr (std::is_same_v<T, scenario::ShowStmt>) {
                        named[ResourceKind::Character].insert(n.picture);
                    } else if constexpr (std::is_same_v<T, scenario::MusicStmt>) {
                        if (!n.name.empty()) named[ResourceKind::Music].insert(n.name);
                    } else if constexpr (std::is_same_v<T, scenario::SoundStmt>) {
                        named[ResourceKind::Sound].insert(n.name);
                    }
                },
                statement);
        }
    }
    ASSERT_FALSE(named[ResourceKind::Background].empty()) << "the scripts name no background";

    render::MixerAudioBackend mixer;  // the decoder the game plays sounds with
    ASSERT_TRUE(mixer.Open());        // decoding needs the device's format
    for (const auto& [kind, names] : named) {
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            auto file = pack->FindResource(kind, name);
            ASSERT_TRUE(file) << "not in the pack";
            const std::string bytes = ReadAll(*file);
            if (kind == ResourceKind::Music || kind == ResourceKind::Sound) {
                Mix_Chunk* chunk = Mix_LoadWAV_RW(
                    SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
                ASSERT_NE(chunk, nullptr) << "does not decode: " << Mix_GetError();
                EXPECT_GT(chunk->alen, 0u);
                Mix_FreeChunk(chunk);
                continue;
            }
            auto texture = engine::Texture2D::Decode(bytes, name);
            ASSERT_NE(texture, nullptr) << "does not decode";
            if (kind == ResourceKind::Background) {
                EXPECT_EQ(texture->width(), kScreen.width);
                EXPECT_EQ(texture->height(), kScreen.height);
            } else {
                // A bust or half figure: tall enough to read a face, within the screen.
                EXPECT_GE(texture->height(), 600);
                EXPECT_LE(texture->height(), kScreen.height);
                EXPECT_LE(texture->width(), kScreen.width);
            }
        }
    }
}

TEST_F(ShippedPicturesTest, EveryChapterRowHasItsBannerAndEveryDocumentItsPaper) {
    // The Traditional Chinese story has banners of its own, set from its own table.
    const auto traditional = MasterTables::ReadChapters(
        "CSV_zh_TW/ChapterDataMaster",
        ReadAll(testsupport::SourceDir() / "assets/Resources/CSV_zh_TW/ChapterDataMaster.csv"));
    ASSERT_FALSE(traditional.empty());
    for (const auto& row : traditional)
        ExpectPicture(game::kBannerPictureTraditional + std::to_string(row.ChapterNumber), kBanner);

    const auto chapters = MasterTables::LoadChapters();
    ASSERT_FALSE(chapters.empty());
    for (const auto& row : chapters)
        ExpectPicture(game::kBannerPicture + std::to_string(row.ChapterNumber), kBanner);

    const auto museum = MasterTables::LoadMuseum();
    ASSERT_FALSE(museum.empty());
    for (const auto& row : museum) ExpectPicture(game::kMuseumFolder + row.ImageName, kDocument);
}

TEST_F(ShippedPicturesTest, TheScreensOwnPicturesDecodeAtTheirSize) {
    const std::pair<const char*, Size> pictures[] = {
        {game::kTitlePicture, kScreen},
        {game::kDeadEndScreenPicture, kScreen},
        {game::kLogoPicture, kScreen},
        {game::kPlatePicture, kPlate},
        {game::kCorrectPicture, kBanner},
        {game::kDeadEndPicture, kBanner},
        {game::kFaderMaskPicture, {kScreen.width / 2, kScreen.height / 2}},
    };
    for (const auto& [name, size] : pictures) ExpectPicture(name, size);
}

TEST_F(ShippedPicturesTest, TheFaderMaskSpansEveryGreyLevelSoTheWipeClosesAndOpensFully) {
    auto mask = engine::Resources::LoadTexture(game::kFaderMaskPicture);
    ASSERT_NE(mask, nullptr);
    const auto& px = mask->pixels();
    std::uint8_t darkest = 255, lightest = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        darkest = std::min(darkest, px[i]);
        lightest = std::max(lightest, px[i]);
    }
    // The cover reaches a pixel when the sweep passes its grey: a mask without near-black would
    // leave a hole until the black image takes over, one without near-white would jump closed.
    EXPECT_LE(darkest, 8);
    EXPECT_GE(lightest, 247);
}

}  // namespace
