/*
 * Checks how an AudioSource turns calls into requests to a backend that makes no sound. Bytes
 * built by Wav are wrapped by Clip, put on the fixture's source and played, and the tests then
 * read the backend's list of played entries, where each entry keeps a voice number for later
 * questions about pitch, volume or playing state. Time passes only through runtime.RunFrames.
 * Channel volumes are set through static calls, so they belong to no single source.
 */
#include "platform/ui/AudioSource.h"

#include "UiTestSupport.h"

using ui::AudioSource;
using ui::SilentAudioBackend;

namespace {

// Writes the low byte first, as RIFF sizes require: 8000, or 0x1F40, becomes 40 1F 00 00.
void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A PCM WAV header with `dataBytes` announced and `actualBytes` present; 8000 bytes per second.
std::string Wav(std::uint32_t dataBytes, std::size_t actualBytes) {
    std::string s = "RIFF";
    // The RIFF size leaves out its own eight-byte header: 4 for WAVE, 24 for the format chunk and
    // 8 for the data header make 36, plus the samples.
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    // The length is passed because the literal holds zero bytes, and a plain C string would end at
    // the first one.
    s += std::string("\x01\x00\x01\x00", 4);  // PCM, mono
    Put32(s, 8000);                           // sample rate
    Put32(s, 8000);                           // byte rate
    s += std::string("\x01\x00\x08\x00", 4);  // block align 1, 8 bits
    s += "data";
    Put32(s, dataBytes);
    // The announced size above is left alone when fewer bytes follow, which is how a truncated
    // file is made.
    s += std::string(actualBytes, '\x80');
    return s;
}

std::shared_ptr<engine::AudioClip> Clip(const std::string& name, std::string bytes) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    c->bytes = std::make_shared<const std::string>(std::move(bytes));
    return c;
}

class AudioSourceTest : public uitest::UiTest {
protected:
    // Made before each test body runs; the object's name is what a played entry reports as its
    // sourceName.
    AudioSource* source = engine::GameObject::Create("Chart")->AddComponent<AudioSource>();
};

TEST(SilentAudioBackendTest, ReadsTheDurationOfWavBytesAndRefusesWhatIsNotOne) {
    struct Case {
        const char* what;
        std::string bytes;
        double seconds;
    };
    std::string oddChunk = Wav(4000, 4000);
    // Offset 12 is just after WAVE. The chunk takes 8 bytes of header, 3 of content and 1 of
    // padding, so a reader that skipped only the announced 3 would miss the format chunk. The
    // literal is split so that the letters abc are not read as part of the hex escape.
    oddChunk.insert(12, std::string("LIST\x03\x00\x00\x00" "abc\x00", 12));  // odd size, padded
    // At 8000 bytes per second, 4000 bytes last 0.5 s, and the truncated case counts its 2000
    // present bytes as 0.25 s. A result of -1 means the bytes were refused.
    const Case cases[] = {
        {"half a second", Wav(4000, 4000), 0.5},
        {"truncated data counts what is there", Wav(8000, 2000), 0.25},
        {"a padded chunk before the format", oddChunk, 0.5},
        {"not RIFF", "OggS" + std::string(40, '\0'), -1},
        {"too short", "RIFF", -1},
        {"data before any format", std::string("RIFF\x10\x00\x00\x00WAVEdata\x04\x00\x00\x00", 20) + "abcd", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(SilentAudioBackend::WavDuration(c.bytes), c.seconds);
    }
}

TEST_F(AudioSourceTest, OneShotsAreRecordedWithTheSourcesVolume) {
    auto click = Clip("tab", Wav(800, 800));
    source->volume(0.5f);
    source->PlayOneShot(click, 0.5f);
    // A null clip leaves no entry behind, so the count below stays at one.
    source->PlayOneShot(nullptr);
    ASSERT_EQ(audio->played().size(), 1u);
    EXPECT_EQ(audio->played()[0].clipName, "tab");
    EXPECT_EQ(audio->played()[0].sourceName, "Chart");
    // The source's volume and the shot's own scale multiply: 0.5 times 0.5 is 0.25.
    EXPECT_FLOAT_EQ(audio->played()[0].volume, 0.25f);
    EXPECT_TRUE(audio->played()[0].oneShot);
    EXPECT_FALSE(source->isPlaying());  // one-shots are not the source's clip
}

TEST_F(AudioSourceTest, PitchAndVolumeReachEverythingTheSourceIsPlaying) {
    source->clip(Clip("bgm", "not a wav"));
    source->loop(true);
    source->Play();
    source->PlayOneShot(Clip("se", "not a wav"));
    // Entries come in the order of the calls, so the looping clip is first and the one-shot
    // second.
    int music = audio->played()[0].voice, effect = audio->played()[1].voice;

    source->pitch(0);  // the game's pause
    source->mute(true);
    EXPECT_FLOAT_EQ(audio->PitchOf(music), 0);
    EXPECT_FLOAT_EQ(audio->PitchOf(effect), 0);
    EXPECT_FLOAT_EQ(audio->VolumeOf(effect), 0);
    EXPECT_TRUE(source->isPlaying());  // held, not stopped
}

TEST_F(AudioSourceTest, MusicIsAskedToStreamAndOtherSoundsAreNot) {
    auto* music = engine::GameObject::Create("Music")->AddComponent<AudioSource>();
    music->channel(ui::AudioChannel::Music);
    music->clip(Clip("bgm", "ogg bytes"));
    music->Play();
    music->PlayOneShot(Clip("sting", "ogg bytes"));
    source->clip(Clip("rain", "ogg bytes"));
    source->loop(true);
    source->Play();
    ASSERT_EQ(audio->played().size(), 3u);
    EXPECT_TRUE(audio->played()[0].stream);
    EXPECT_FALSE(audio->played()[1].stream);  // a one-shot is short whatever its channel
    EXPECT_FALSE(audio->played()[2].stream);
}

TEST_F(AudioSourceTest, AVoiceFollowingAChannelTakesEachChangeOfItsVolumeUntilLetGo) {
    ui::AudioBackend& backend = ui::AudioBackend::Current();
    ui::AudioPlayRequest request;
    request.clip = Clip("voice", Wav(8000, 8000));
    const int speech = backend.Play(request);
    const int music = backend.Play(request);
    // Set before either voice follows, so the first check proves that Follow applies a volume
    // already in force.
    AudioSource::SetChannelVolume(ui::AudioChannel::Effects, 0.5f);
    AudioSource::Follow(speech, ui::AudioChannel::Effects);
    AudioSource::Follow(music, ui::AudioChannel::Music);
    EXPECT_FLOAT_EQ(audio->VolumeOf(speech), 0.5f);  // at once, not from the next change on
    AudioSource::SetChannelVolume(ui::AudioChannel::Effects, 0.2f);
    EXPECT_FLOAT_EQ(audio->VolumeOf(speech), 0.2f);
    EXPECT_FLOAT_EQ(audio->VolumeOf(music), 1.0f);  // the other channel's voice is left alone
    AudioSource::Unfollow(speech);
    AudioSource::SetChannelVolume(ui::AudioChannel::Effects, 0.9f);
    // Letting go keeps the last volume that was applied; the voice neither returns to 1.0 nor
    // takes the new 0.9.
    EXPECT_FLOAT_EQ(audio->VolumeOf(speech), 0.2f);
    AudioSource::Unfollow(music);
    // Puts the shared channel level back to full, since it is not held by this fixture's source.
    AudioSource::SetChannelVolume(ui::AudioChannel::Effects, 1.0f);
}

TEST_F(AudioSourceTest, TheClipEndsAfterItsDurationAndPausedTimeDoesNotCount) {
    source->clip(Clip("voice", Wav(4000, 4000)));  // 0.5 s
    source->Play();
    // With steps of a sixtieth of a second the clip lasts 30 frames: 15 before the pause and 14
    // after make 29, still playing, and two more pass the end. The 60 paused frames must not
    // count.
    runtime.RunFrames(15);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    runtime.RunFrames(60);
    source->UnPause();
    runtime.RunFrames(14);
    EXPECT_TRUE(source->isPlaying());
    runtime.RunFrames(2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DisablingTheSourceSilencesItAndEnablingPlaysOnAwake) {
    source->clip(Clip("bgm", "ogg bytes"));
    source->playOnAwake(true);
    source->PlayOneShot(Clip("se", "ogg bytes"));
    source->Play();
    source->gameObject()->SetActive(false);
    // Covers the one-shot as well as the clip, because deactivating the object has to silence
    // both.
    for (const auto& p : audio->played()) EXPECT_FALSE(audio->IsPlaying(p.voice)) << p.clipName;

    source->gameObject()->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(audio->played().back().clipName, "bgm");
}

}  // namespace
