#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>

#include "app/DeferredAudio.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/SilentAudioBackend.h"

namespace {

ui::AudioPlayRequest Request(const std::string& name, bool loop) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->bytes = std::make_shared<const std::string>("not a wav: plays until stopped");
    ui::AudioPlayRequest r;
    r.clip = clip;
    r.loop = loop;
    r.sourceName = name;
    return r;
}

class DeferredAudioTest : public ::testing::Test {
protected:
    engine::Runtime runtime;
    std::shared_ptr<ui::SilentAudioBackend> real = std::make_shared<ui::SilentAudioBackend>();
    int opened = 0;
    app::DeferredAudioBackend audio{[this] {
        ++opened;
        return real;
    }};
};

// What the game asks for before the first frame is kept as it stands when the device opens: the
// latest volume, pitch and pause, nothing that was stopped; the ids handed out keep working.
TEST_F(DeferredAudioTest, VoicesAskedForBeforeOpenStartThenAsTheyStand) {
    const int music = audio.Play(Request("title", true));
    const int stopped = audio.Play(Request("click", false));
    const int held = audio.Play(Request("rain", true));
    ASSERT_GT(music, 0);
    audio.SetVolume(music, 0.25f);
    audio.SetPitch(music, 0.5f);
    audio.Stop(stopped);
    audio.SetPaused(held, true);
    EXPECT_TRUE(audio.IsPlaying(music));
    EXPECT_FALSE(audio.IsPlaying(stopped));
    EXPECT_FALSE(audio.IsPlaying(held));
    EXPECT_EQ(audio.Play(ui::AudioPlayRequest{}), 0) << "no clip, no voice";
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(real->played().empty());

    audio.Open();
    audio.Open();
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(real->played().size(), 2u);
    const auto& first = real->played()[0];
    EXPECT_EQ(first.clipName, "title");
    EXPECT_FLOAT_EQ(first.volume, 0.25f);
    EXPECT_FLOAT_EQ(first.pitch, 0.5f);
    EXPECT_EQ(real->played()[1].clipName, "rain");
    EXPECT_TRUE(audio.IsPlaying(music));
    EXPECT_FALSE(audio.IsPlaying(held)) << "still paused";

    // The early ids reach the real voices.
    audio.SetVolume(music, 0.75f);
    EXPECT_FLOAT_EQ(real->VolumeOf(first.voice), 0.75f);
    audio.SetPaused(held, false);
    EXPECT_TRUE(audio.IsPlaying(held));
    audio.Stop(music);
    EXPECT_FALSE(audio.IsPlaying(music));
    EXPECT_FALSE(real->IsPlaying(first.voice));
}

// Once open, the real backend's voices and ids pass straight through.
TEST_F(DeferredAudioTest, AfterOpenEveryCallGoesThrough) {
    const int early = audio.Play(Request("title", true));
    audio.Open();
    const int voice = audio.Play(Request("page", false));
    ASSERT_GT(voice, 0);
    ASSERT_EQ(real->played().size(), 2u);
    EXPECT_EQ(real->played()[1].voice, voice);
    EXPECT_NE(voice, early);
    audio.SetVolume(voice, 0.5f);
    EXPECT_FLOAT_EQ(real->VolumeOf(voice), 0.5f);
    audio.Stop(voice);
    EXPECT_FALSE(audio.IsPlaying(voice));
    EXPECT_TRUE(audio.IsPlaying(early));
}

// The opening runs beside the main thread: until it is done nothing waits for it and the voices
// keep waiting; once done, the voices start as they then stand, and it is never opened twice.
TEST(DeferredAudioBackgroundTest, OpensOnItsOwnThreadAndTakesOverWhenDone) {
    auto real = std::make_shared<ui::SilentAudioBackend>();
    std::promise<void> gate;
    std::shared_future<void> gateOpen = gate.get_future().share();
    std::promise<void> readyCalled;
    int opened = 0;
    app::DeferredAudioBackend audio{[&] {
        gateOpen.wait();
        ++opened;
        return real;
    }};
    const int music = audio.Play(Request("title", true));
    audio.OpenInBackground([&] { readyCalled.set_value(); });
    audio.OpenInBackground([] { FAIL() << "a second opening"; });
    EXPECT_FALSE(audio.TakeOpened()) << "the opener is still at work";
    EXPECT_FALSE(audio.open());
    audio.SetVolume(music, 0.5f);
    EXPECT_TRUE(real->played().empty());

    gate.set_value();
    readyCalled.get_future().wait();
    EXPECT_TRUE(audio.TakeOpened());
    EXPECT_TRUE(audio.open());
    audio.Open();
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(real->played().size(), 1u);
    EXPECT_FLOAT_EQ(real->played()[0].volume, 0.5f);
    audio.Stop(music);
    EXPECT_FALSE(real->IsPlaying(real->played()[0].voice));
}

// A game that quits while the device is opening, or before taking it over, ends cleanly; Open
// waits for the opening in flight rather than starting another.
TEST(DeferredAudioBackgroundTest, EndsAndOpensCleanlyWithAnOpeningInFlight) {
    auto real = std::make_shared<ui::SilentAudioBackend>();
    int opened = 0;
    {
        app::DeferredAudioBackend audio{[&] {
            ++opened;
            return real;
        }};
        audio.Play(Request("title", true));
        audio.OpenInBackground();
    }
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(real->played().empty());

    app::DeferredAudioBackend audio{[&] {
        ++opened;
        return real;
    }};
    audio.Play(Request("title", true));
    audio.OpenInBackground();
    audio.Open();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(real->played().size(), 1u);
}

}  // namespace
