/*
 * Drives the settings screen through its controls and checks that each choice works at once and
 * survives a restart. A restart is played by two GameRun objects in separate scopes that share one
 * data folder: the first presses and stores, the second has only the stored preferences to go by.
 * Channel volumes and the theme live outside the runtime and outlast it, so the tests put them
 * back to defaults between the runs, where a leftover value would pass for a loaded one, and again
 * at the end for the tests that follow.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "game/GameScenes.h"
#include "game/scenes/Settings.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/ui/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Theme.h"
#include "platform/ui/WidgetQuery.h"
#include "platform/voice/Voice.h"

namespace {

namespace fs = std::filesystem;

// Runs the game on `dataDir` to its title, past the logo.
struct GameRun {
    // The runtime is built in the initializer list, so it exists with its data folder set before
    // the body registers scenes and loads the first one.
    explicit GameRun(const fs::path& dataDir) : runtime(Options(dataDir)) {
        game::RegisterGameScenes();
        engine::SceneManager::LoadScene(game::kFirstScene);
        runtime.RunFrames(150);
    }
    // Static because it is called while the object's only member is still being built.
    static engine::RuntimeOptions Options(const fs::path& dataDir) {
        engine::RuntimeOptions options;
        options.dataDir = dataDir;
        return options;
    }
    // The result tells whether the click found its control, and is taken before the frames run.
    // The ten frames let the press take effect, so callers can check the screen straight
    // afterwards.
    bool Press(const std::string& control) {
        const bool pressed = ui::WidgetQuery::ClickControl(control);
        runtime.RunFrames(10);
        return pressed;
    }
    engine::Runtime runtime;
};

// What the player sets is kept in the preferences, in effect at once, and again after a restart:
// the music's volume reaches the next run's sources, the text speed its story.
TEST(SettingsTest, ChoicesAreAppliedAtOnceAndKeptAcrossARestart) {
    const fs::path dataDir = fs::path(::testing::TempDir()) / "settings-restart";
    // Preferences left by an earlier run would shift the starting values, and with them every
    // count of presses below.
    fs::remove_all(dataDir);
    ui::Screen::SetResolution(640, 1136);
    {
        GameRun run(dataDir);
        ASSERT_TRUE(run.Press("设置"));
        ASSERT_TRUE(ui::WidgetQuery::FindTextContaining("音乐音量"));
        // 100% steps round to 0%, then 25%; 中 to 快.
        ASSERT_TRUE(run.Press("SettingsCanvas/SafeArea/MusicVolume/Value"));
        ASSERT_TRUE(run.Press("SettingsCanvas/SafeArea/MusicVolume/Value"));
        ASSERT_TRUE(run.Press("SettingsCanvas/SafeArea/TextSpeed/Value"));
        EXPECT_FLOAT_EQ(ui::AudioSource::ChannelVolume(ui::AudioChannel::Music), 0.25f);
        // The effects channel stays at full volume, which shows that the row changes the music
        // alone.
        EXPECT_FLOAT_EQ(ui::AudioSource::ChannelVolume(ui::AudioChannel::Effects), 1.0f);
        EXPECT_TRUE(ui::WidgetQuery::FindTextContaining("25%"));
    }
    // Another run's defaults in memory, as a new process starts with.
    ui::AudioSource::SetChannelVolume(ui::AudioChannel::Music, 1);
    {
        GameRun run(dataDir);
        // The volume was set back to 1 after the first run, so 0.25 can only have come from the
        // stored preferences.
        EXPECT_FLOAT_EQ(ui::AudioSource::ChannelVolume(ui::AudioChannel::Music), 0.25f);
        // 80 is the stored speed behind 快, the one step up from 中 made in the first run.
        EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(scenario::ScenarioEngine::kTextSpeedKey),
                        80.0f);
        ASSERT_TRUE(run.Press("设置"));
        EXPECT_TRUE(ui::WidgetQuery::FindTextContaining("25%"));
        EXPECT_TRUE(ui::WidgetQuery::FindTextContaining("快"));
    }
    // The channel volume is shared by the whole process; later tests expect it at full.
    ui::AudioSource::SetChannelVolume(ui::AudioChannel::Music, 1);
    fs::remove_all(dataDir);
}

// The text size steps 标准 → 大 → 特大 and high contrast turns on; the screens built afterwards
// (the settings opened again, the next run's title) show that look.
TEST(SettingsTest, TextSizeAndContrastAreKeptAndShownByTheNextScreens) {
    const fs::path dataDir = fs::path(::testing::TempDir()) / "settings-look";
    fs::remove_all(dataDir);
    ui::Screen::SetResolution(640, 1136);
    const ui::Color highScreen =
        ui::Theme::Make(ui::TextSize::Standard, ui::Contrast::High).colors.screen;
    // If the two looks had the same screen colour, the background checks below could not tell them
    // apart.
    ASSERT_NE(highScreen, ui::Theme{}.colors.screen);
    // Looks the object up anew on each call, since reopening the settings builds another canvas.
    // With no such object it gives a default colour instead of following a null pointer.
    auto background = [] {
        auto* go = engine::GameObject::Find("SettingsCanvas/Background");
        return go ? go->GetComponent<ui::Image>()->color() : ui::Color{};
    };
    {
        GameRun run(dataDir);
        EXPECT_FLOAT_EQ(ui::Theme::Current().textScale, 1.0f);
        ASSERT_TRUE(run.Press("设置"));
        EXPECT_TRUE(ui::WidgetQuery::FindTextContaining("标准"));
        EXPECT_EQ(background(), ui::Theme{}.colors.screen);
        ASSERT_TRUE(run.Press("SettingsCanvas/SafeArea/TextSize/Value"));
        // Looks for the whole text: 特大 also contains 大, so a containing search could not tell the
        // two steps apart.
        EXPECT_TRUE(ui::WidgetQuery::FindText("大"));
        ASSERT_TRUE(run.Press("SettingsCanvas/SafeArea/TextSize/Value"));
        EXPECT_TRUE(ui::WidgetQuery::FindText("特大"));
        ASSERT_TRUE(run.Press("SettingsCanvas/SafeArea/Contrast/Value"));
        EXPECT_EQ(engine::PlayerPrefs::GetString(game::kTextSizeKey), "xlarge");
        EXPECT_EQ(engine::PlayerPrefs::GetString(game::kContrastKey), "high");
        EXPECT_FLOAT_EQ(ui::Theme::Current().textScale,
                        ui::Theme::ScaleOf(ui::TextSize::ExtraLarge));
        // Leaving and opening the settings again builds a new background, the first one made since
        // high contrast was chosen.
        ASSERT_TRUE(run.Press("返回"));
        ASSERT_TRUE(run.Press("设置"));
        EXPECT_EQ(background(), highScreen);
    }
    // Drops the look the first run left in memory, so the next run has to rebuild it from the
    // preferences.
    ui::Theme::Current() = ui::Theme{};
    {
        GameRun run(dataDir);
        EXPECT_FLOAT_EQ(ui::Theme::Current().textScale,
                        ui::Theme::ScaleOf(ui::TextSize::ExtraLarge));
        EXPECT_TRUE(ui::Theme::Current().frames[0].picture.empty());
    }
    ui::Theme::Current() = ui::Theme{};
    fs::remove_all(dataDir);
}

}  // namespace

// Self-voicing and its voice are two rows: pressed, they are kept in the preferences the story
// and the V key read.
TEST(SettingsTest, SelfVoicingAndItsVoiceAreKeptInThePreferences) {
    // This test stands after the unnamed namespace closes, yet can use `fs` and GameRun, because
    // such names stay visible to the end of the file.
    const fs::path dataDir = fs::path(::testing::TempDir()) / "settings-voice";
    fs::remove_all(dataDir);
    ui::Screen::SetResolution(640, 1136);
    {
        GameRun run(dataDir);
        ASSERT_TRUE(run.Press("设置"));
        ASSERT_TRUE(ui::WidgetQuery::FindTextContaining("自动朗读"));
        EXPECT_FALSE(voice::Voice::Enabled());
        ASSERT_TRUE(run.Press("SettingsCanvas/SafeArea/SelfVoicing/Value"));
        EXPECT_TRUE(voice::Voice::Enabled());
        ASSERT_TRUE(run.Press("SettingsCanvas/SafeArea/SelfVoicingVoice/Value"));
        EXPECT_TRUE(ui::WidgetQuery::FindTextContaining("粤语"));
        ASSERT_TRUE(run.Press("SettingsCanvas/SafeArea/SelfVoicing/Value"));
        EXPECT_FALSE(voice::Voice::Enabled());
        // The row has now gone on, off and on, so the second run has to find speech switched on.
        ASSERT_TRUE(run.Press("SettingsCanvas/SafeArea/SelfVoicing/Value"));
    }
    {
        GameRun run(dataDir);
        EXPECT_TRUE(voice::Voice::Enabled());
        EXPECT_EQ(engine::PlayerPrefs::GetString(voice::Voice::kLanguageKey), "yue");
        // Switched off while the run is still alive, so that speech does not stay on for the tests
        // after this one.
        voice::Voice::Enabled(false);
        voice::Voice::Flush();
    }
    fs::remove_all(dataDir);
}
