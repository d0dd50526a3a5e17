/*
 * Checks which sounds reach the audio backend, with their clip names, loop or one-shot flags and
 * volume. The clips are found under the source tree's assets, and the silent backend records what
 * is played, so the tests read its list instead of listening. Music is tied to the scene that
 * started it, which the first test follows through an added scene and a replacing one.
 */
#include "UiTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/UiSound.h"
#include "support/SourceTree.h"

using engine::SceneManager;

namespace {

class UiSoundTest : public uitest::UiTest {
protected:
    // The old root is saved in the initializer, before the body replaces it. It is a static
    // setting that outlives the test, so the destructor puts it back.
    UiSoundTest() : previousAssets_(engine::Resources::AssetRoot()) {
        engine::Resources::SetAssetRoot(testsupport::SourceDir() / "assets");
    }
    ~UiSoundTest() override { engine::Resources::SetAssetRoot(previousAssets_); }

private:
    std::filesystem::path previousAssets_;
};

TEST_F(UiSoundTest, AScreensMusicLoopsWhileItsSceneIsUpAndStopsWithIt) {
    SceneManager::RegisterScene("uisound-screen",
                                [](engine::Scene&) { ui::PlaySceneMusic("title"); });
    SceneManager::RegisterScene("uisound-over", [](engine::Scene&) {});
    SceneManager::RegisterScene("uisound-next", [](engine::Scene&) {});
    SceneManager::LoadScene("uisound-screen");
    runtime.Step();
    ASSERT_EQ(audio->played().size(), 1u);
    const auto music = audio->played()[0];
    EXPECT_EQ(music.clipName, "Scenario/Bgm/title");
    EXPECT_TRUE(music.loop);

    SceneManager::LoadScene("uisound-over", engine::LoadSceneMode::Additive);
    runtime.Step();
    EXPECT_TRUE(audio->IsPlaying(music.voice)) << "a screen added over it keeps the music";

    SceneManager::LoadScene("uisound-next");
    runtime.Step();
    EXPECT_FALSE(audio->IsPlaying(music.voice)) << "the next screen starts in silence";
    EXPECT_EQ(audio->played().size(), 1u);
}

TEST_F(UiSoundTest, SoundsTheAssetsLackAreSkippedWithoutAWord) {
    // The capture must exist before the calls, or a warning from them would be missed.
    engine::LogCapture log;
    ui::PlayUiSound("no_such_sound");
    EXPECT_EQ(ui::PlaySceneMusic("no_such_track"), nullptr);
    EXPECT_TRUE(audio->played().empty());
    EXPECT_TRUE(log.Lines().empty());

    ui::PlayUiSound("banner", 0.5f);
    ASSERT_EQ(audio->played().size(), 1u);
    EXPECT_EQ(audio->played()[0].clipName, "Sounds/banner");
    EXPECT_TRUE(audio->played()[0].oneShot);
    EXPECT_FLOAT_EQ(audio->played()[0].volume, 0.5f);
}

}  // namespace
