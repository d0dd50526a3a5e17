/*
 * Follows a share from the request to the Java share dialog. A screenshot or a given texture is
 * written as a JPEG under the data directory, and after a short wait its path goes to the dialog
 * together with the composed text. The work is spread over frames, so tests request a share, run
 * the runtime and then read the file, the bridge records and the log. Screen, bridge and file
 * faults are all replaced by hooks that the fixture installs or clears.
 */
#include "framework/LumoraNativeShare.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "framework/LMCoreUtils.h"
#include "platform/android/FakeJavaBridge.h"
#include "platform/android/ScopedJavaBridge.h"
#include "platform/engine/Application.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

using com::quennel::lumora::LMCoreUtils;
using com::quennel::lumora::LumoraNativeShare;
using android::JavaArgs;
using android::JavaValue;
namespace fs = std::filesystem;

namespace {

std::shared_ptr<engine::Texture2D> Picture(int width, int height) {
    auto texture = std::make_shared<engine::Texture2D>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) texture->SetPixel(x, y, {200, 40, 40, 255});
    }
    return texture;
}

// Binary mode keeps the JPEG bytes intact. A file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A runtime over a scratch data directory, a fake share sheet and a fake screen of 8 x 4.
class LumoraNativeShareTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into its argument, so this must be a modifiable array.
        char pattern[] = "/tmp/velmira-share-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // Read before the runtime starts with the scratch directory, so that TearDown can put the
        // old path back.
        previousData = engine::Application::persistentDataPath();
        engine::RuntimeOptions options;
        options.dataDir = root;
        runtime = std::make_unique<engine::Runtime>(options);
        bridge->OnStatic(LMCoreUtils::JAVA_CLASS, "openShareDialog", [](const JavaArgs&) { return JavaValue(); });
        LumoraNativeShare::SetScreenCapture([this] {
            ++captures;
            return screen;
        });
    }
    void TearDown() override {
        // The runtime goes first, while the hooks and the bridge its work may use still exist. The
        // capture hook refers to this fixture and must not outlive it.
        runtime.reset();
        LumoraNativeShare::SetScreenCapture(nullptr);
        engine::AtomicFile::SetFaultHook(nullptr);
        engine::Application::persistentDataPath(previousData);
        fs::remove_all(root);
    }
    fs::path SharedFile() const { return root.string() + "/datas/screencapture.jpg"; }
    std::vector<android::FakeJavaBridge::Record> Shares() const { return bridge->RecordsOf("openShareDialog"); }

    fs::path root;
    fs::path previousData;
    // Created in SetUp, since its options need the scratch directory.
    std::unique_ptr<engine::Runtime> runtime;
    std::shared_ptr<android::FakeJavaBridge> bridge = std::make_shared<android::FakeJavaBridge>();
    android::ScopedJavaBridge installed{bridge};
    // Tests replace or clear this picture to change what the capture hook returns.
    std::shared_ptr<engine::Texture2D> screen = Picture(8, 4);
    int captures = 0;
};

}  // namespace

TEST_F(LumoraNativeShareTest, ScreenshotIsWrittenThenSharedAfterTheWait) {
    engine::LogCapture log;
    auto& share = LumoraNativeShare::Instance();
    EXPECT_EQ(share.gameObject()->name(), "[Singleton]LumoraNativeShare");
    share.ShareScreenShot("维尔米拉", "来玩", "https://example.com");
    EXPECT_TRUE(log.Contains("create temp screenshot directory"));
    EXPECT_EQ(captures, 0) << "the frame is taken once it has been drawn";

    // Two frames are enough to capture and write the file, but the dialog is still waiting.
    runtime->RunFrames(2);
    EXPECT_EQ(captures, 1);
    auto picture = engine::Texture2D::Decode(ReadAll(SharedFile()), "shared");
    ASSERT_NE(picture, nullptr) << "a JPEG of the screen";
    // Only the size is compared, as JPEG does not preserve exact pixel values.
    EXPECT_EQ(picture->width(), 8);
    EXPECT_EQ(picture->height(), 4);
    EXPECT_TRUE(Shares().empty());

    // The wait is bracketed: after 0.15 s nothing may have been shared, and a further 0.1 s makes
    // 0.25 s, past the 0.2 s limit.
    runtime->RunSeconds(0.15);
    EXPECT_TRUE(Shares().empty()) << "0.2 s have not passed";
    runtime->RunSeconds(0.1);
    auto shares = Shares();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].args, (JavaArgs{bridge->activity(), std::string("【维尔米拉】\n来玩 https://example.com"),
                                        SharedFile().string()}));
}

TEST_F(LumoraNativeShareTest, AGivenTextureIsSharedInsteadOfTheScreen) {
    fs::create_directories(root / "datas");
    engine::LogCapture log;
    // At 3 by 5 the picture differs from the 8 by 4 screen, so the width tells which one was
    // written.
    LumoraNativeShare::Instance().ShareTexture("", "d", "u", Picture(3, 5));
    runtime->RunSeconds(0.5);
    EXPECT_EQ(captures, 0);
    EXPECT_FALSE(log.Contains("create temp screenshot directory")) << "the folder was there";
    auto picture = engine::Texture2D::Decode(ReadAll(SharedFile()), "shared");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 3);
    ASSERT_EQ(Shares().size(), 1u);
    EXPECT_EQ(std::get<std::string>(Shares()[0].args[1]), "d u");
}

TEST_F(LumoraNativeShareTest, WithoutATextureTheScreenIsCaptured) {
    LumoraNativeShare::Instance().ShareTexture("", "d", "u", nullptr);
    runtime->RunSeconds(0.5);
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(Shares().size(), 1u);
}

TEST_F(LumoraNativeShareTest, NoPictureOrAFailedWriteEndsTheShare) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* error;
    };
    // Each row breaks one stage. The first two leave no picture to write; the third makes the
    // fault hook return false for the "write" step, which fails it.
    const Case cases[] = {
        {"nothing drawn", [this] { screen = nullptr; }, "no screenshot"},
        {"no renderer", [] { LumoraNativeShare::SetScreenCapture(nullptr); }, "no screenshot"},
        {"write fails",
         [] { engine::AtomicFile::SetFaultHook([](const char* step) { return std::string(step) != "write"; }); },
         "cannot write"},
    };
    const auto shared = screen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows undo each other here: the first clears the screen and the second removes the
        // capture hook, so both are restored before arrange runs.
        screen = shared;
        LumoraNativeShare::SetScreenCapture([this] { return screen; });
        c.arrange();
        engine::LogCapture log;
        LumoraNativeShare::Instance().ShareScreenShot("t", "d", "u");
        runtime->RunSeconds(0.5);
        engine::AtomicFile::SetFaultHook(nullptr);
        auto errors = log.Texts(engine::LogLevel::Error);
        // One error per failed share, and it ends there: no file remains and the dialog is not
        // called.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_FALSE(fs::exists(SharedFile()));
        EXPECT_TRUE(Shares().empty());
    }
}

TEST_F(LumoraNativeShareTest, AShareSheetFailureIsLoggedAndTheGameGoesOn) {
    bridge->Fail(LMCoreUtils::JAVA_CLASS, "openShareDialog");
    // Share calls the dialog directly, without capture or wait, so the exception reaches the
    // caller.
    EXPECT_THROW(LumoraNativeShare::Instance().Share("t", "d", "u", SharedFile().string()), android::JavaException);

    engine::LogCapture log;
    LumoraNativeShare::Instance().ShareScreenShot("t", "d", "u");
    runtime->RunSeconds(0.5);
    // Here the dialog fails frames after the request, when no caller is left to catch it, so the
    // error ends up in the log.
    EXPECT_TRUE(log.Contains("openShareDialog"));
    // Failed calls are recorded too: one from the direct Share and one from the screenshot.
    EXPECT_EQ(Shares().size(), 2u);
}
