#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Runtime.h"
#include "platform/render/MixerAudioBackend.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/SilentAudioBackend.h"

namespace {

using render::MixerAudioBackend;

// A mono 16-bit WAV of `seconds` of a quiet square wave.
std::shared_ptr<engine::AudioClip> Wav(const std::string& name, double seconds) {
    const int rate = 22050;
    const auto samples = static_cast<std::uint32_t>(rate * seconds);
    std::string b;
    auto u32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&b](std::uint16_t v) {
        b += static_cast<char>(v & 0xFF), b += static_cast<char>(v >> 8);
    };
    b += "RIFF";
    u32(36 + samples * 2);
    b += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    b += "data";
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i)
        u16((i / 50) % 2 ? 1000 : static_cast<std::uint16_t>(-1000));
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->bytes = std::make_shared<const std::string>(std::move(b));
    return clip;
}

ui::AudioPlayRequest Request(std::shared_ptr<engine::AudioClip> clip, float volume = 1,
                             bool loop = true) {
    ui::AudioPlayRequest r;
    r.clip = std::move(clip);
    r.volume = volume;
    r.loop = loop;
    return r;
}

TEST(MixerAudioBackendTest, VoicesPlayUntilStoppedAtTheirVolume) {
    MixerAudioBackend mixer;
    ASSERT_TRUE(mixer.Open());
    auto clip = Wav("bgm", 2);
    const int voice = mixer.Play(Request(clip, 0.5f));
    ASSERT_GT(voice, 0);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    const int channel = mixer.ChannelOf(voice);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
    mixer.SetVolume(voice, 1);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);

    const int second = mixer.Play(Request(clip, 1, false));
    EXPECT_NE(second, voice);
    EXPECT_NE(mixer.ChannelOf(second), channel);

    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_TRUE(mixer.IsPlaying(second));
    EXPECT_FALSE(mixer.IsPlaying(12345));
    mixer.SetVolume(12345, 0.1f);  // unknown ids are ignored
}

TEST(MixerAudioBackendTest, PitchZeroHoldsAVoiceAndPitchOneLetsItGoOn) {
    MixerAudioBackend mixer;
    ASSERT_TRUE(mixer.Open());
    const int voice = mixer.Play(Request(Wav("se", 2)));
    const int channel = mixer.ChannelOf(voice);
    mixer.SetPitch(voice, 0);
    EXPECT_TRUE(mixer.IsPlaying(voice));  // held, not ended
    EXPECT_EQ(Mix_Paused(channel), 1);
    mixer.SetPitch(voice, 1);
    EXPECT_EQ(Mix_Paused(channel), 0);

    mixer.SetPaused(voice, true);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    mixer.SetPitch(voice, 1);  // a pitch change does not undo a pause
    EXPECT_EQ(Mix_Paused(channel), 1);
    mixer.SetPaused(voice, false);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_EQ(Mix_Paused(channel), 0);

    ui::AudioPlayRequest held = Request(Wav("held", 1));
    held.pitch = 0;
    const int heldVoice = mixer.Play(held);
    EXPECT_EQ(Mix_Paused(mixer.ChannelOf(heldVoice)), 1);
}

TEST(MixerAudioBackendTest, MoreVoicesThanChannelsGetChannelsOfTheirOwn) {
    MixerAudioBackend mixer;
    ASSERT_TRUE(mixer.Open());
    auto clip = Wav("rain", 1);
    std::vector<int> voices;
    for (int i = 0; i < 40; ++i) voices.push_back(mixer.Play(Request(clip)));
    std::set<int> channels;
    for (int v : voices) {
        ASSERT_GT(v, 0);
        EXPECT_TRUE(mixer.IsPlaying(v));
        channels.insert(mixer.ChannelOf(v));
    }
    EXPECT_EQ(channels.size(), voices.size());
}

TEST(MixerAudioBackendTest, AClipThatCannotBeDecodedIsNotPlayedAndSaysSo) {
    MixerAudioBackend mixer;
    ASSERT_TRUE(mixer.Open());
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "broken";
    clip->bytes = std::make_shared<const std::string>("not a sound at all");
    engine::LogCapture log;
    EXPECT_EQ(mixer.Play(Request(clip)), 0);
    EXPECT_TRUE(log.Contains("broken"));
    EXPECT_EQ(mixer.Play(Request(nullptr)), 0);
}

TEST(MixerAudioBackendTest, AStreamPlaysUndecodedAndHoldsPausesAndTakesVolumeLikeAChannel) {
    MixerAudioBackend mixer;
    ASSERT_TRUE(mixer.Open());
    auto track = Wav("bgm", 2);
    ui::AudioPlayRequest request = Request(track, 0.5f);
    request.stream = true;
    const int voice = mixer.Play(request);
    ASSERT_GT(voice, 0);
    EXPECT_EQ(mixer.StreamVoice(), voice);
    EXPECT_EQ(mixer.ChannelOf(voice), -1);
    EXPECT_EQ(mixer.DecodedClips(), 0u);  // nothing decoded up front
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);

    mixer.SetPitch(voice, 0);
    EXPECT_TRUE(mixer.IsPlaying(voice));  // held, not ended
    EXPECT_EQ(Mix_PausedMusic(), 1);
    mixer.SetPaused(voice, true);
    mixer.SetPitch(voice, 1);  // a pitch change does not undo a pause
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.StreamVoice(), voice);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    mixer.SetPaused(voice, false);
    mixer.SetVolume(voice, 1);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);

    // The next track takes over; the old voice's late stop must not cut it.
    const int next = mixer.Play(request);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    mixer.Stop(voice);
    EXPECT_TRUE(mixer.IsPlaying(next));
    EXPECT_EQ(mixer.StreamVoice(), next);
    mixer.Stop(next);
    EXPECT_FALSE(mixer.IsPlaying(next));
    EXPECT_EQ(Mix_PlayingMusic(), 0);

    auto broken = std::make_shared<engine::AudioClip>();
    broken->name = "broken";
    broken->bytes = std::make_shared<const std::string>("not a sound at all");
    request.clip = broken;
    engine::LogCapture log;
    EXPECT_EQ(mixer.Play(request), 0);
    EXPECT_TRUE(log.Contains("broken"));
}

TEST(MixerAudioBackendTest, MusicSourcesStreamAndEffectSourcesPlayOnChannels) {
    engine::Runtime runtime;
    auto mixer = std::make_shared<MixerAudioBackend>();
    ASSERT_TRUE(mixer->Open());
    ui::AudioBackend::Install(mixer);
    auto* music = engine::GameObject::Create("Music")->AddComponent<ui::AudioSource>();
    music->channel(ui::AudioChannel::Music);
    music->clip(Wav("bgm", 2));
    music->loop(true);
    music->Play();
    auto* rain = engine::GameObject::Create("Rain")->AddComponent<ui::AudioSource>();
    rain->clip(Wav("rain", 2));
    rain->loop(true);
    rain->Play();
    EXPECT_NE(mixer->StreamVoice(), 0);
    EXPECT_EQ(mixer->DecodedClips(), 1u);  // the rain only
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(rain->isPlaying());

    music->volume(0.5f);  // a fade's step
    ui::AudioSource::SetChannelVolume(ui::AudioChannel::Music, 0.5f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
    ui::AudioSource::SetChannelVolume(ui::AudioChannel::Music, 1);
    music->pitch(0);  // how the game pauses its sound
    rain->pitch(0);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(Mix_PausedMusic(), 1);
    music->pitch(1);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(rain->isPlaying());
    ui::AudioBackend::Install(nullptr);
}

TEST(MixerAudioBackendTest, TheDeviceOpensOnTheFirstSoundAndClosesOnceNothingIsLive) {
    engine::Runtime runtime;  // runs the check an ended sound posts
    MixerAudioBackend mixer(0);
    EXPECT_FALSE(mixer.DeviceOpen());
    auto kept = Wav("button", 1);
    const int held = mixer.Play(Request(kept));
    const int other = mixer.Play(Request(Wav("speech", 1)));  // nobody else holds this clip
    EXPECT_TRUE(mixer.DeviceOpen());
    EXPECT_EQ(mixer.DecodedClips(), 2u);

    mixer.SetPitch(held, 0);
    mixer.Stop(other);
    runtime.Step();
    EXPECT_TRUE(mixer.DeviceOpen());  // a held voice keeps it
    mixer.Stop(held);
    runtime.Step();
    EXPECT_FALSE(mixer.DeviceOpen());
    EXPECT_EQ(mixer.DecodedClips(), 1u);  // the speech went; the button is kept for next time

    const int again = mixer.Play(Request(kept, 1, false));
    EXPECT_TRUE(mixer.DeviceOpen());
    EXPECT_TRUE(mixer.IsPlaying(again));
    EXPECT_GE(mixer.ChannelOf(again), 0);
}

TEST(MixerAudioBackendTest, ASoundWhileTheDeviceWaitsToCloseKeepsItOpen) {
    engine::Runtime runtime;
    MixerAudioBackend mixer(3600);
    ASSERT_TRUE(mixer.Open());
    auto clip = Wav("button", 1);
    mixer.Stop(mixer.Play(Request(clip)));
    runtime.Step();  // the close now waits out its hour
    const int voice = mixer.Play(Request(clip));
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_TRUE(mixer.DeviceOpen());  // returns at once: the close was called off
}

TEST(MixerAudioBackendTest, WithoutAnAudioDeviceTheGamePlaysSilently) {
    const std::string before = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::LogCapture log;
    auto backend = MixerAudioBackend::OpenOrSilent();
    EXPECT_FALSE(log.Contains("without sound"));  // nothing is opened before a sound
    const int voice = backend->Play(Request(Wav("bgm", 2)));
    const int held = backend->Play(Request(Wav("se", 1)));
    backend->SetPaused(held, true);
    EXPECT_FALSE(static_cast<MixerAudioBackend&>(*backend).DeviceOpen());
    setenv("SDL_AUDIODRIVER", before.c_str(), 1);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log.Contains("plays without sound"));
    // The voices asked for while it tried went on to the silent backend as they stood: a silent
    // voice plays its length, a pause holds it, and a stop ends it.
    EXPECT_TRUE(backend->IsPlaying(voice));
    EXPECT_FALSE(backend->IsPlaying(held));
    backend->SetPaused(held, false);
    EXPECT_TRUE(backend->IsPlaying(held));
    backend->Stop(voice);
    EXPECT_FALSE(backend->IsPlaying(voice));
    EXPECT_TRUE(backend->IsPlaying(held));
    const int later = backend->Play(Request(Wav("click", 1)));
    EXPECT_NE(later, 0);
    EXPECT_NE(later, held);
    EXPECT_TRUE(backend->IsPlaying(later));
    backend->Stop(later);
    EXPECT_FALSE(backend->IsPlaying(later));
    EXPECT_TRUE(backend->IsPlaying(held));
}

// Holds the backend's worker in its opener until the test lets it go, then opens the device as
// the game does. Shared with the worker, which may outlive the backend.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int entered = 0;   // opens begun
    int released = 0;  // opens let go
    bool onCaller = false;
    std::thread::id caller = std::this_thread::get_id();

    // Bounded so that an open that never comes fails the test instead of hanging it.
    bool WaitEntered(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return entered >= count; });
    }
    void Release() {
        {
            std::lock_guard lock(mutex);
            ++released;
        }
        changed.notify_all();
    }
};

MixerAudioBackend::Opener GatedOpener(const std::shared_ptr<Gate>& gate) {
    return [gate](std::string& why) {
        std::unique_lock lock(gate->mutex);
        const int mine = gate->entered++;
        gate->changed.notify_all();
        if (std::this_thread::get_id() == gate->caller) {
            gate->onCaller = true;  // holding it here would hang the caller, and the test
        } else {
            gate->changed.wait(lock, [&] { return gate->released > mine; });
        }
        lock.unlock();
        return MixerAudioBackend::OpenDevice(why);
    };
}

ui::AudioPlayRequest Track(std::shared_ptr<engine::AudioClip> clip, float volume = 1) {
    ui::AudioPlayRequest r = Request(std::move(clip), volume);
    r.stream = true;
    return r;
}

// The first sound starts the open and returns at once; what is asked for meanwhile waits, takes
// every change made to it, and starts when the device is, through the work the worker posts.
// A short effect that would have ended by then is dropped; the rest start from their beginning.
TEST(MixerAudioBackendTest, TheDeviceOpensOffTheCallersThreadAndTheSoundsAskedMeanwhileStart) {
    engine::Runtime runtime;
    auto gate = std::make_shared<Gate>();
    MixerAudioBackend mixer(2, GatedOpener(gate));
    auto rain = Wav("rain", 1);
    const int replaced = mixer.Play(Track(Wav("title", 2)));
    const int music = mixer.Play(Track(Wav("daily", 2)));
    const int ambience = mixer.Play(Request(rain));
    const int speech = mixer.Play(Request(Wav("speech", 5), 1, false));
    const int click = mixer.Play(Request(Wav("click", 0.1), 1, false));
    const int stopped = mixer.Play(Request(rain));
    ASSERT_TRUE(gate->WaitEntered(1));
    for (int v : {replaced, music, ambience, speech, click, stopped}) EXPECT_GT(v, 0);
    EXPECT_FALSE(mixer.IsPlaying(replaced)) << "the next track took over";
    EXPECT_TRUE(mixer.IsPlaying(music));
    EXPECT_TRUE(mixer.IsPlaying(click));
    EXPECT_EQ(mixer.ChannelOf(ambience), -1);
    EXPECT_EQ(mixer.StreamVoice(), 0);
    mixer.SetVolume(music, 0.25f);
    mixer.SetVolume(ambience, 0.5f);
    mixer.SetPaused(speech, true);
    mixer.Stop(stopped);
    EXPECT_FALSE(mixer.IsPlaying(speech));
    EXPECT_FALSE(mixer.IsPlaying(stopped));
    for (int i = 0; i < 30; ++i) runtime.Step();  // half a second: longer than the click

    std::promise<void> posted;
    std::atomic_flag once;
    engine::MainThreadQueue::SetWaker([&] {
        if (!once.test_and_set()) posted.set_value();
    });
    gate->Release();
    const bool told =
        posted.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    engine::MainThreadQueue::SetWaker({});
    ASSERT_TRUE(told);
    runtime.Step();  // runs the posted work
    EXPECT_FALSE(gate->onCaller);
    EXPECT_EQ(gate->entered, 1);

    EXPECT_EQ(mixer.StreamVoice(), music);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
    const int rainChannel = mixer.ChannelOf(ambience);
    ASSERT_GE(rainChannel, 0);
    EXPECT_EQ(Mix_Volume(rainChannel, -1), MIX_MAX_VOLUME / 2);
    const int speechChannel = mixer.ChannelOf(speech);
    ASSERT_GE(speechChannel, 0);
    EXPECT_EQ(Mix_Paused(speechChannel), 1);
    EXPECT_FALSE(mixer.IsPlaying(click));
    EXPECT_EQ(mixer.ChannelOf(click), -1);
    EXPECT_FALSE(mixer.IsPlaying(stopped));
    mixer.SetPaused(speech, false);
    EXPECT_TRUE(mixer.IsPlaying(speech));
    EXPECT_TRUE(mixer.DeviceOpen());
}

// After the silence close, the next sound opens the device again on the worker too.
TEST(MixerAudioBackendTest, TheDeviceReopensAfterTheSilenceCloseOffTheCallersThread) {
    engine::Runtime runtime;
    auto gate = std::make_shared<Gate>();
    gate->Release();  // the first open goes through
    MixerAudioBackend mixer(0, GatedOpener(gate));
    auto button = Wav("button", 1);
    ASSERT_TRUE(mixer.Open());
    mixer.Stop(mixer.Play(Request(button)));
    runtime.Step();
    EXPECT_FALSE(mixer.DeviceOpen());

    const int again = mixer.Play(Request(button, 1, false));
    ASSERT_TRUE(gate->WaitEntered(2));
    EXPECT_TRUE(mixer.IsPlaying(again));
    EXPECT_EQ(mixer.ChannelOf(again), -1);
    gate->Release();
    EXPECT_TRUE(mixer.DeviceOpen());
    EXPECT_GE(mixer.ChannelOf(again), 0);
    EXPECT_TRUE(mixer.IsPlaying(again));
    EXPECT_FALSE(gate->onCaller);
}

// A game that quits while the device opens neither waits for the open nor is harmed by it: the
// open left behind closes what it opened, and the next backend opens after it.
TEST(MixerAudioBackendTest, EndingWhileTheDeviceOpensNeitherHangsNorBreaksTheNextOpen) {
    auto gate = std::make_shared<Gate>();
    {
        MixerAudioBackend mixer(2, GatedOpener(gate));
        mixer.Play(Track(Wav("title", 2)));
        ASSERT_TRUE(gate->WaitEntered(1));
    }
    gate->Release();
    {
        MixerAudioBackend quick;  // ends as its open finishes, or just after
        quick.Play(Track(Wav("title", 2)));
    }
    MixerAudioBackend next;
    ASSERT_TRUE(next.Open());
    const int voice = next.Play(Request(Wav("se", 1)));
    EXPECT_GE(next.ChannelOf(voice), 0);
    EXPECT_TRUE(next.IsPlaying(voice));
    EXPECT_FALSE(gate->onCaller);
}

}  // namespace
