/*
 * Drives the voice feature from outside: a scripted chapter, key presses or direct Speak calls go
 * in, and the tests check which texts reach the synthesiser and what the silent audio backend
 * plays. The fixture installs a recording synthesiser and that backend through static calls, then
 * steps the engine by hand, so time is counted in frames, 60 to the second. Speech is made on a
 * worker, so a test flushes the worker and steps one frame before it looks at what was played. The
 * last test runs the real eSpeak synthesiser without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "../scenario/ScenarioTestSupport.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Runtime.h"
#include "platform/scenario/MainGameView.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/ScenarioUi.h"
#include "platform/scenario/TitleView.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SilentAudioBackend.h"
#include "platform/ui/Text.h"
#include "platform/voice/EspeakSynthesiser.h"
#include "platform/voice/Voice.h"

namespace voice {
namespace {

// The synthesiser's input, written down as it arrives on the worker; answers with a tone of a
// set length so the silent backend plays it for that long.
class RecordingSynthesiser : public Synthesiser {
public:
    explicit RecordingSynthesiser(double seconds) : seconds_(seconds) {}
    Pcm Synthesise(const std::string& text, const std::string& language) override {
        std::lock_guard lock(mutex_);
        // The language goes in front of the text so that one string comparison checks both, as in
        // "cmn:第一页。".
        texts_.push_back(language + ":" + text);
        Pcm pcm;
        pcm.sampleRate = 16000;
        // The sample count sets the playing time: 1.5 s at 16000 Hz is 24000 samples.
        pcm.samples.assign(static_cast<std::size_t>(seconds_ * pcm.sampleRate), 1000);
        return pcm;
    }
    std::vector<std::string> texts() {
        // Returns a copy made under the lock, since the worker may still be adding to the list.
        std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> texts_;
    double seconds_;
};

// Two pages, the first with a speaker and the second without, so a full run sends three texts to
// the synthesiser: name, first page, second page.
const char* kChapter =
    "*开始\n"
    "【林警官】第一页。\n"
    "第二页，没有人说话。\n"
    "@end\n";

class VoiceTest : public ::testing::Test {
protected:
    // Sets up everything a test needs but starts nothing; the test calls StartLabel itself. The
    // backend and the synthesiser must be in place before the first speech. A second Build within
    // one test needs a TearDown in between.
    void Build(double speechSeconds, bool voiceOn) {
        runtime_ = std::make_unique<engine::Runtime>();
        audio_ = std::make_shared<ui::SilentAudioBackend>();
        ui::AudioBackend::Install(audio_);
        synth_ = std::make_shared<RecordingSynthesiser>(speechSeconds);
        Voice::Install(synth_);
        // The switch is stored in PlayerPrefs, so it is set in both directions here rather than
        // relying on what an earlier test left behind.
        Voice::Enabled(voiceOn);
        auto* go = engine::GameObject::Create("Engine");
        player_ = go->AddComponent<scenario::ScenarioEngine>();
        // Fast enough that a page is fully typed within the 30 frames the tests allow for it.
        player_->SetTextSpeed(600);
        player_->SetProgram(scenario::testing::BuildProgram({{"chapter.txt", kChapter}}));
    }
    // Stops and flushes first, so the worker is done before the runtime and the synthesiser go
    // away. It also runs twice in a row after a test that calls it by hand, so each step has to
    // bear repetition.
    void TearDown() override {
        Voice::Stop();
        Voice::Flush();
        runtime_.reset();
        Voice::Install(nullptr);
        ui::AudioBackend::Install(nullptr);
    }
    // The worker hands over what it synthesised; the next frame plays it.
    void Settle() {
        Voice::Flush();
        runtime_->Step();
    }
    std::string Visible() const { return std::string(player_->playback().visibleText()); }

    std::unique_ptr<engine::Runtime> runtime_;
    std::shared_ptr<ui::SilentAudioBackend> audio_;
    std::shared_ptr<RecordingSynthesiser> synth_;
    // Borrowed, not owned. TearDown leaves it as it is, so it must not be used again until Build
    // has replaced it.
    scenario::ScenarioEngine* player_ = nullptr;
};

TEST_F(VoiceTest, EachPageSpeaksItsSpeakerThenItsTextInOrderAndAnAdvanceCutsIt) {
    Build(5.0, true);
    ui::AudioSource::SetChannelVolume(ui::AudioChannel::Effects, 0.5f);
    ASSERT_TRUE(player_->StartLabel("开始"));
    Settle();
    EXPECT_EQ(synth_->texts(), (std::vector<std::string>{"cmn:林警官", "cmn:第一页。"}));
    // Two texts were synthesised but only one clip is played: name and page text are joined into a
    // single playback.
    ASSERT_EQ(audio_->played().size(), 1u);
    const int first = audio_->played()[0].voice;
    EXPECT_EQ(audio_->played()[0].sourceName, "Voice");
    EXPECT_FLOAT_EQ(audio_->played()[0].volume, 0.5f);  // the effects volume
    ui::AudioSource::SetChannelVolume(ui::AudioChannel::Effects, 0.25f);
    EXPECT_FLOAT_EQ(audio_->VolumeOf(first), 0.25f);  // a change reaches the speech playing now

    runtime_->RunFrames(30);  // the page is typed out; the voice goes on
    ASSERT_EQ(Visible(), "第一页。");
    EXPECT_TRUE(audio_->IsPlaying(first));
    // The page is already typed out, so this tap turns it instead of completing the typing. The
    // step after it lets the engine act on the tap.
    player_->Tap();
    runtime_->Step();
    EXPECT_FALSE(audio_->IsPlaying(first));  // cut long before its five seconds were up

    Settle();
    EXPECT_EQ(synth_->texts(), (std::vector<std::string>{"cmn:林警官", "cmn:第一页。", "cmn:第二页，没有人说话。"}));
    ASSERT_EQ(audio_->played().size(), 2u);
    const int second = audio_->played()[1].voice;
    EXPECT_TRUE(Voice::Speaking());
    runtime_->RunFrames(30);
    // No page follows the second one, so this tap runs into @end: the voice is cut and the player
    // stops.
    player_->Tap();
    runtime_->Step();
    EXPECT_FALSE(audio_->IsPlaying(second));
    EXPECT_FALSE(Voice::Speaking());
    EXPECT_FALSE(player_->IsPlaying());
    // The channel volume is set through a static call and TearDown does not restore it, so it is
    // put back for the tests that follow.
    ui::AudioSource::SetChannelVolume(ui::AudioChannel::Effects, 1.0f);
}

TEST_F(VoiceTest, AutoAdvanceWaitsForTheVoiceToFinish) {
    // Each part speaks 1.5 s: the first page (name and text) 3.25 s, the second 1.5 s. Auto mode
    // turns a page 1.2 s (first) or 1.5 s (second) after it is typed out, or after its voice ends.
    struct Case {
        bool voiceOn;
        const char* after150Frames;  // 2.5 s
        const char* after300Frames;  // 5 s
    };
    // With the voice on, page one ends at 3.25 s and turns 1.2 s later, at about 4.45 s: still
    // there at 2.5 s, gone at 5 s. With it off, page one turns at about 1.2 s and page two at
    // about 2.7 s, so by 5 s the chapter is over and nothing is visible.
    for (const Case& c : {Case{true, "第一页。", "第二页，没有人说话。"}, Case{false, "第二页，没有人说话。", ""}}) {
        SCOPED_TRACE(c.voiceOn);
        Build(1.5, c.voiceOn);
        player_->SetAutoDelay(1.0f);
        player_->UiManager().autoMode(true);
        ASSERT_TRUE(player_->StartLabel("开始"));
        Settle();
        runtime_->RunFrames(150);
        EXPECT_EQ(Visible(), c.after150Frames);
        Voice::Flush();
        runtime_->RunFrames(150);
        EXPECT_EQ(Visible(), c.after300Frames);
        EXPECT_EQ(player_->IsPlaying(), c.voiceOn);
        // Clears this case away before the next Build. The framework calls TearDown once more
        // after the last case.
        TearDown();
    }
}

TEST_F(VoiceTest, NothingReachesTheSynthesiserWhileSelfVoicingIsOffAndSwitchingOffCuts) {
    Build(5.0, false);
    ASSERT_TRUE(player_->StartLabel("开始"));
    Settle();
    EXPECT_TRUE(synth_->texts().empty());
    EXPECT_TRUE(audio_->played().empty());

    Voice::Enabled(true);
    engine::PlayerPrefs::SetString(Voice::kLanguageKey, "yue");
    // An empty part is skipped, so only the second reaches the synthesiser. The language is taken
    // from the preference set just above.
    Voice::Speak({"", "粤语"});
    Settle();
    EXPECT_EQ(synth_->texts(), (std::vector<std::string>{"yue:粤语"}));
    ASSERT_EQ(audio_->played().size(), 1u);
    EXPECT_TRUE(Voice::Speaking());
    Voice::Enabled(false);
    EXPECT_FALSE(Voice::Speaking());
    EXPECT_FALSE(audio_->IsPlaying(audio_->played()[0].voice));
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Voice::kEnabledKey, -1), 0);
    // Left in place, the key would make later tests hear "yue" where they expect "cmn".
    engine::PlayerPrefs::DeleteKey(Voice::kLanguageKey);
}

TEST_F(VoiceTest, SpeechCutBeforeItsSynthesisEndsIsNeverPlayed) {
    Build(1.0, true);
    Voice::Speak({"甲"});
    Voice::Speak({"乙"});  // cuts 甲 whether or not the worker reached it
    Settle();
    ASSERT_EQ(audio_->played().size(), 1u);
    // Only the last text is checked, because it depends on timing whether the worker had already
    // taken 甲. The number of clips played does not depend on it.
    EXPECT_EQ(synth_->texts().back(), "cmn:乙");
    Voice::Speak({"丙"});
    // Stop comes before any flush or frame, so even if 丙 gets synthesised, its result must be
    // dropped and the count stays at one.
    Voice::Stop();
    Settle();
    EXPECT_EQ(audio_->played().size(), 1u);
    EXPECT_FALSE(Voice::Speaking());
}

TEST_F(VoiceTest, TheVKeyTogglesSelfVoicingAndSaysSoWhenSwitchedOn) {
    Build(1.0, false);
    Voice::BindToggleKey(*runtime_);
    // Starts from off, so three presses give on, off, on. Switching off announces nothing, which
    // is why only two texts are expected at the end.
    for (bool expected : {true, false, true}) {
        ui::Input::QueueKeyDown(ui::KeyCode::V);
        runtime_->Step();
        ui::Input::QueueKeyUp(ui::KeyCode::V);
        runtime_->Step();
        EXPECT_EQ(Voice::Enabled(), expected);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(Voice::kEnabledKey, -1), expected ? 1 : 0);
        Voice::Flush();  // let the worker reach the announcement before the next press cuts it
    }
    EXPECT_EQ(synth_->texts(), (std::vector<std::string>{"cmn:朗读已开启", "cmn:朗读已开启"}));
}

TEST_F(VoiceTest, TheArrowKeysSpeakTheFocusedChoice) {
    Build(1.0, true);
    player_->SetProgram(scenario::testing::BuildProgram(
        {{"chapter.txt", "*开始\n去哪里？\n? 钟楼 -> 钟楼\n? 码头 -> 码头\n*钟楼\n钟声。\n@end\n*码头\n潮水。\n@end\n"}}));
    scenario::ScenarioUi views = scenario::ScenarioUi::Build(*player_);
    views.title->Close();  // the story's own title screen would keep the keys
    views.mainGame->Open();
    ASSERT_TRUE(player_->StartLabel("开始"));
    Settle();  // the question reaches the synthesiser before the tap cuts it
    runtime_->RunFrames(30);
    // The question is typed out by now, so the tap moves on to the choice, where the arrow keys
    // have something to focus.
    player_->Tap();
    runtime_->RunFrames(2);
    ASSERT_EQ(player_->state(), scenario::RunState::Choice);
    // Nothing is focused at first, so the first Down lands on 钟楼, the second moves to 码头 and Up
    // returns to 钟楼. A choice is spoken only when the focus reaches it.
    for (ui::KeyCode key : {ui::KeyCode::DownArrow, ui::KeyCode::DownArrow, ui::KeyCode::UpArrow}) {
        ui::Input::QueueKeyDown(key);
        ui::Input::QueueKeyUp(key);
        runtime_->Step();
        Settle();
    }
    EXPECT_EQ(synth_->texts(),
              (std::vector<std::string>{"cmn:去哪里？", "cmn:钟楼", "cmn:码头", "cmn:钟楼"}));
}

TEST_F(VoiceTest, TheKeyboardFocusSpeaksWhatItReachesAndALabelBesideIt) {
    Build(1.0, true);
    Voice::BindFocus();
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    auto place = [](engine::GameObject* go, float y) {
        ui::RectTransform::PlaceCentered(go, {320, y}, {400, 80});
        return go;
    };
    auto caption = [](engine::GameObject* parent, const std::string& text) {
        auto* label = engine::GameObject::Create("Caption", parent);
        label->AddComponent<ui::RectTransform>()->SetStretch();
        label->AddComponent<ui::Text>()->text(text);
    };
    // A settings row: the name on the left, the value to press on the right; then a lone button.
    auto* row = place(engine::GameObject::Create("Row", canvas), 300);
    auto* name = engine::GameObject::Create("Label", row);
    ui::RectTransform::PlaceCentered(name, {60, 40}, {120, 60});
    name->AddComponent<ui::Text>()->text("音乐音量");
    auto* value = engine::GameObject::Create("Value", row);
    // Within the row, the label spans x 0 to 120 and the value 210 to 390, both centred at the
    // same height. That places the label beside the button, whose spoken text then becomes
    // "音乐音量，100%".
    ui::RectTransform::PlaceCentered(value, {300, 40}, {180, 60});
    value->AddComponent<ui::Image>();
    value->AddComponent<ui::Button>();
    caption(value, "100%");
    auto* back = place(engine::GameObject::Create("Back", canvas), 600);
    back->AddComponent<ui::Image>();
    back->AddComponent<ui::Button>();
    caption(back, "返回");
    runtime_->Step();
    // Two buttons and three presses, so the third shows the focus wrapping from the last button
    // back to the first.
    for (int i = 0; i < 3; ++i) {
        ui::Input::QueueKeyDown(ui::KeyCode::Tab);
        ui::Input::QueueKeyUp(ui::KeyCode::Tab);
        runtime_->Step();
        Settle();
    }
    // Replaces the handler with an empty one. It is set through a static call and TearDown does
    // not touch it, so it would otherwise outlive this test.
    ui::Focus::OnSpoken({});
    EXPECT_EQ(synth_->texts(),
              (std::vector<std::string>{"cmn:音乐音量，100%", "cmn:返回", "cmn:音乐音量，100%"}));
}

TEST_F(VoiceTest, TheGamesPauseHoldsTheSpeechAndItGoesOnAfterwards) {
    Build(1.0, true);
    Voice::Speak({"一秒"});
    Settle();
    ASSERT_EQ(audio_->played().size(), 1u);
    const int spoken = audio_->played()[0].voice;
    Voice::Hold(true);
    runtime_->RunFrames(120);  // two seconds held
    EXPECT_TRUE(Voice::Speaking());
    Voice::Hold(false);
    EXPECT_TRUE(audio_->IsPlaying(spoken));
    // The clip lasts 1 s and hardly any of it was played before the hold, so 70 frames, about 1.17
    // s, are enough to finish it.
    runtime_->RunFrames(70);
    EXPECT_FALSE(Voice::Speaking());
}

TEST(EspeakSynthesiserTest, SpeaksMandarinAndCantoneseIntoMemory) {
    EspeakSynthesiser espeak;
    ASSERT_TRUE(espeak.ok());
    for (const char* language : {"cmn", "yue"}) {
        SCOPED_TRACE(language);
        Pcm pcm = espeak.Synthesise("你好，林警官。", language);
        EXPECT_GT(pcm.sampleRate, 0);
        // About a second of speech, not silence.
        EXPECT_GT(pcm.samples.size(), static_cast<std::size_t>(pcm.sampleRate) / 4);
        int loudest = 0;
        for (auto s : pcm.samples) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
        EXPECT_GT(loudest, 1000);
        // A round trip through the WAV form must keep the exact length. At 16000 Hz, for example,
        // one sample lasts 0.0000625 s, so the tolerance would expose even a single lost sample.
        double seconds = ui::SilentAudioBackend::WavDuration(Voice::Wav(pcm));
        EXPECT_NEAR(seconds, static_cast<double>(pcm.samples.size()) / pcm.sampleRate, 1e-6);
    }
}

}  // namespace
}  // namespace voice
