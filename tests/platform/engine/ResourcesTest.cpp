/*
 * Checks loading by name from an asset root on disk, and picture decoding from bytes in memory.
 * The fixture writes a small tree into a temporary directory and hands its path to a Runtime
 * through RuntimeOptions; its tests build that Runtime before they call Resources, and some add
 * their own files first. Ownership is watched through weak pointers, which show whether the cache
 * itself still holds a picture or a clip. The decoding tests need neither the fixture nor a
 * Runtime, since they pass bytes straight to Texture2D.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "support/SourceTree.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test its own fresh tree with one text asset, one app asset and one file that belongs
// to neither folder.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run side by side out of each other's tree. Tests
        // within one process share the path, so TearDown has to clear it between them.
        root = fs::temp_directory_path() / ("velmira-resources-" + std::to_string(::getpid()));
        fs::create_directories(root / "Resources" / "CSV");
        fs::create_directories(root / "AppAssets");
        // Each stream is a temporary that closes at the end of its statement, so the bytes are on
        // disk before a test reads them.
        std::ofstream(root / "Resources" / "CSV" / "Table.csv") << "a,b\n1,2\n";
        std::ofstream(root / "AppAssets" / "conf.json") << "{}";
        // Lies beside the two asset folders, so that climbing names such as "../secret" have
        // something outside to aim at.
        std::ofstream(root / "secret.txt") << "outside";
    }
    void TearDown() override { fs::remove_all(root); }
    RuntimeOptions Options() const {
        RuntimeOptions o;
        o.assetRoot = root;
        return o;
    }
    fs::path root;
};

}  // namespace

// LoadText takes the name without its extension, "CSV/Table" for Table.csv, while ReadAppAsset
// wants the full file name.
TEST_F(ResourcesTest, LoadsTextByNameAndAppAssetsByPath) {
    Runtime runtime(Options());
    auto table = Resources::LoadText("CSV/Table");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->text, "a,b\n1,2\n");
    EXPECT_EQ(Resources::ReadAppAsset("conf.json").value_or(""), "{}");
}

TEST_F(ResourcesTest, NamesThatLeaveTheAssetRootAreRefused) {
    Runtime runtime(Options());
    // Covers a climb at the start, an absolute path, a climb hidden behind a real folder (down
    // one, up two), a backslash, an empty name, an empty segment and a "." segment. A file system
    // would resolve the last two to the existing Table.csv, so their refusal has to come from the
    // spelling of the name and not from a missing file.
    const char* bad[] = {"../secret", "/etc/passwd", "CSV/../../secret", "CSV\\Table",
                         "",          "CSV//Table",  "./CSV/Table"};
    for (const char* name : bad) {
        // A new capture for each name, so that the message logged for an earlier name cannot
        // satisfy the check for this one.
        LogCapture log;
        EXPECT_FALSE(Resources::LoadText(name)) << name;
        // Checked before ReadAppAsset runs, so the message is known to come from LoadText.
        EXPECT_TRUE(log.Contains("refused asset name")) << name;
        EXPECT_FALSE(Resources::ReadAppAsset(name)) << name;
    }
    EXPECT_TRUE(IsSafeAssetName("CSV/Table"));
}

TEST_F(ResourcesTest, MissingAssetsLogAndYieldNothing) {
    Runtime runtime(Options());
    LogCapture log;
    EXPECT_FALSE(Resources::LoadText("CSV/Missing"));
    EXPECT_EQ(Resources::LoadTexture("Pictures/Missing"), nullptr);
    // Comparing the whole list pins the order and the count too: one error for each missing asset
    // and nothing besides.
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"Resources: no text asset named \"CSV/Missing\"",
                                        "Resources: no picture named \"Pictures/Missing\""}));
}

TEST_F(ResourcesTest, APictureIsSharedWhileHeldAndLetGoWithItsLastUser) {
    // A 2 x 1 PNG: one red and one half-transparent blue pixel.
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
        0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8,
        0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x6a, 0x81, 0x31, 0xe1, 0x00,
        0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    fs::create_directories(root / "Resources" / "Pictures");
    // Written with an explicit length because the data holds zero bytes; kPng is an array here, so
    // sizeof gives its full size and not that of a pointer.
    std::ofstream(root / "Resources" / "Pictures" / "Dot.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(kPng), sizeof kPng);
    Runtime runtime(Options());

    auto first = Resources::LoadTexture("Pictures/Dot");
    ASSERT_NE(first, nullptr);
    // Colours come back straight, not multiplied by alpha: the blue of the second pixel stays 255
    // although its alpha is 128.
    EXPECT_EQ(first->GetPixel(0, 0), (Texture2D::Color32{255, 0, 0, 255}));
    EXPECT_EQ(first->GetPixel(1, 0), (Texture2D::Color32{0, 0, 255, 128}));
    // Compares pointers, so this asks for the very same picture and not for an equal copy.
    EXPECT_EQ(Resources::LoadTexture("Pictures/Dot"), first);

    // A weak pointer watches without owning. Once first is reset no user is left, so the picture
    // can only be gone if the cache holds no owning reference of its own.
    std::weak_ptr<Texture2D> watch = first;
    first.reset();
    EXPECT_TRUE(watch.expired());
    // Loading again after the release has to read the picture anew and not trip over what the
    // cache remembered of the dead one.
    auto second = Resources::LoadTexture("Pictures/Dot");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPixel(1, 0), (Texture2D::Color32{0, 0, 255, 128}));
}

// A track is let go with the last player of it, so the title's music is not carried through the
// story; a short effect stays loaded for its next tap. The audio here is opaque bytes: the cache
// never decodes them.
TEST_F(ResourcesTest, MusicIsLetGoWithItsLastUserAndShortSoundsAreKept) {
    fs::create_directories(root / "Resources" / "Sounds");
    std::ofstream(root / "Resources" / "Sounds" / "tap.ogg", std::ios::binary) << "tap";
    // The two clips differ widely in size, 3 bytes against 200 * 1024 = 204800, which puts them on
    // opposite sides of the cache's choice between keeping and letting go.
    std::ofstream(root / "Resources" / "Sounds" / "theme.ogg", std::ios::binary)
        << std::string(200 * 1024, 'm');
    Runtime runtime(Options());

    // The clip pointer goes out of scope at the end of each turn, so after the loop the test
    // itself holds neither sound.
    for (const char* name : {"Sounds/tap", "Sounds/theme"}) {
        auto clip = Resources::LoadAudio(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(Resources::LoadAudio(name), clip) << name << " is shared while held";
    }
    // The pointer LoadAudio returns is a temporary that dies with this statement. Only weak
    // pointers remain, so a clip that has not expired is being held by the cache.
    std::weak_ptr<AudioClip> tap = Resources::LoadAudio("Sounds/tap");
    std::weak_ptr<AudioClip> theme = Resources::LoadAudio("Sounds/theme");
    EXPECT_FALSE(tap.expired());
    EXPECT_TRUE(theme.expired());

    auto again = Resources::LoadAudio("Sounds/theme");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->bytes, nullptr);
    EXPECT_EQ(again->bytes->size(), 200u * 1024);
    // The tap has no user but the cache, so this call must let it go. The theme is still held
    // through again.
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(tap.expired());
}

// DecodeLater takes the size from the header and puts off the pixels until something reads them,
// so a damaged body shows up only at the first GetPixel.
TEST(PictureDecodeTest, APictureDecodedLaterKnowsItsSizeAtOnceAndItsPixelsWhenRead) {
    // A 2 x 1 PNG: one red and one half-transparent blue pixel.
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
        0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8,
        0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x6a, 0x81, 0x31, 0xe1, 0x00,
        0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    const std::string whole(reinterpret_cast<const char*>(kPng), sizeof kPng);
    // The field right is the pixel expected at (1, 0), and errors is the full list of errors
    // expected by the time it has been read. A picture that fails to decode gives a default
    // Color32 there.
    struct Case {
        const char* name;
        std::string bytes;
        Texture2D::Color32 right;
        std::vector<std::string> errors;
    } cases[] = {
        {"whole file", whole, {0, 0, 255, 128}, {}},
        // The header reads, the pixel data stops short.
        {"cut short", whole.substr(0, 45), {}, {"picture \"cut short\" could not be decoded"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto picture = Texture2D::DecodeLater(c.bytes, c.name);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width(), 2);
        EXPECT_EQ(picture->height(), 1);
        // Has to be asked before the first GetPixel, because that call does the decoding and makes
        // the picture resident.
        EXPECT_FALSE(picture->resident());
        const auto version = picture->version();
        EXPECT_EQ(picture->GetPixel(1, 0), c.right);
        // Holds for the cut short file as well: a failed decode still leaves the picture resident.
        EXPECT_TRUE(picture->resident());
        EXPECT_EQ(picture->version(), version);  // decoding is no change of the picture
        EXPECT_EQ(log.Texts(LogLevel::Error), c.errors);
    }
    // Bytes that are no picture at all are refused at once, as Decode refuses them.
    LogCapture log;
    EXPECT_EQ(Texture2D::DecodeLater("not a picture", "junk"), nullptr);
}

// Palette transparency, a colour key, a grey channel and a missing alpha channel must all end up
// as the same four channels. Grey is repeated into red, green and blue, and a picture without
// transparency gets alpha 255.
TEST(PictureDecodeTest, EveryKindOfPngDecodesToStraightRgba) {
    // 2 x 1 pictures of each PNG colour type the decoder hands over differently.
    struct Case {
        const char* name;
        std::vector<unsigned char> png;
        // The pixels expected at x = 0 and x = 1.
        Texture2D::Color32 left, right;
    };
    const Case cases[] = {
        {"indexed with a transparent entry",
         {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
          0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x03, 0x00, 0x00, 0x00, 0xc3,
          0xfc, 0x8f, 0xb8, 0x00, 0x00, 0x00, 0x06, 0x50, 0x4c, 0x54, 0x45, 0xff, 0x00, 0x00, 0x00,
          0x00, 0xff, 0x6c, 0xa1, 0xfd, 0x8e, 0x00, 0x00, 0x00, 0x02, 0x74, 0x52, 0x4e, 0x53, 0xff,
          0x00, 0xe5, 0xb7, 0x30, 0x4a, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda,
          0x63, 0x60, 0x60, 0x04, 0x00, 0x00, 0x04, 0x00, 0x02, 0x2c, 0xde, 0x48, 0xad, 0x00, 0x00,
          0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
         {255, 0, 0, 255},
         {0, 0, 255, 0}},
        {"rgb with a colour key",
         {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
          0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7b,
          0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00, 0x06, 0x74, 0x52, 0x4e, 0x53, 0x00, 0x00, 0x00, 0x00,
          0x00, 0xff, 0x43, 0xa4, 0xe8, 0x1c, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
          0xda, 0x63, 0xf8, 0xcf, 0x00, 0x04, 0xff, 0x01, 0x07, 0x00, 0x01, 0xff, 0x3d, 0x7d, 0x8c,
          0x49, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
         {255, 0, 0, 255},
         {0, 0, 255, 0}},
        {"grey with alpha",
         {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
          0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x04, 0x00, 0x00,
          0x00, 0x5e, 0x2b, 0xb7, 0x01, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
          0xda, 0x63, 0xf8, 0xff, 0x9f, 0xa1, 0x01, 0x00, 0x07, 0x7e, 0x02, 0x7f, 0x7a, 0x7d,
          0xd2, 0x6f, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
         {255, 255, 255, 255},
         {0, 0, 0, 128}},
        {"rgb",
         {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
          0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
          0x00, 0x7b, 0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
          0xda, 0x63, 0xf8, 0xcf, 0x00, 0x04, 0xff, 0x01, 0x07, 0x00, 0x01, 0xff, 0x3d, 0x7d,
          0x8c, 0x49, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
         {255, 0, 0, 255},
         {0, 0, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built from an iterator pair, since the data holds zero bytes at which a conversion from
        // a C string would stop.
        auto picture = Texture2D::Decode(std::string(c.png.begin(), c.png.end()), c.name);
        ASSERT_NE(picture, nullptr);
        // The size checks end the test on a mismatch, so the pixel reads below stay inside the
        // picture.
        ASSERT_EQ(picture->width(), 2);
        ASSERT_EQ(picture->height(), 1);
        EXPECT_EQ(picture->GetPixel(0, 0), c.left);
        // A fully transparent pixel's colour is free; its alpha is not.
        const auto right = picture->GetPixel(1, 0);
        // For an expected {0, 0, 255, 0} a decoder may just as well answer {0, 0, 0, 0}; only the
        // alpha is compared.
        if (c.right.a == 0) {
            EXPECT_EQ(right.a, 0);
        } else {
            EXPECT_EQ(right, c.right);
        }
    }
}

TEST(PictureDecodeTest, AGreyJpegDecodesToOpaqueGreyRgba) {
    std::ifstream in(testsupport::SourceDir() / "tests" / "fixtures" / "image" / "grey.jpg",
                     std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. The default-made iterator marks the end of the stream.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto picture = Texture2D::Decode(bytes, "grey");
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width(), 4);
    ASSERT_EQ(picture->height(), 2);
    const std::uint8_t expected[] = {0, 64, 128, 255, 17, 32, 47, 64};  // as libjpeg gives them
    for (int i = 0; i < 8; ++i) {
        // The expected values run row by row in a picture four wide: i = 5 is x = 1, y = 1 and
        // should be 32.
        const auto p = picture->GetPixel(i % 4, i / 4);
        EXPECT_EQ(p, (Texture2D::Color32{expected[i], expected[i], expected[i], 255})) << i;
    }
}

// The load is asked for inside a frame, from a hook, to show that it does not finish within that
// same frame but in the next one.
TEST_F(ResourcesTest, AsyncLoadCompletesOnALaterFrame) {
    Runtime runtime(Options());
    std::optional<TextAsset> got;
    bool called = false;
    std::shared_ptr<AsyncOperation> op;
    int hook = runtime.AddHook(FramePhase::Routines, [&] {
        op = Resources::LoadTextAsync("CSV/Table", [&](std::optional<TextAsset> t) {
            called = true;
            got = std::move(t);
        });
    });
    runtime.Step();
    // Without this the second Step would ask for another load and replace op with an operation
    // that is not done yet.
    runtime.RemoveHook(hook);
    EXPECT_FALSE(called);
    runtime.Step();
    EXPECT_TRUE(called);
    EXPECT_TRUE(op->isDone());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->name, "CSV/Table");
}
