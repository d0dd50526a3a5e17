/*
 * Turns a source's settings into calls on the current AudioBackend. A source tracks one voice for
 * its clip and a list of voices for its one-shots, where voice 0 means none. Setters store the new
 * value and push it to those voices. Live sources and followed voices sit in shared lists, through
 * which a channel volume change reaches them all.
 */
#include "platform/ui/AudioSource.h"

#include <algorithm>
#include <vector>

#include "platform/ui/AudioBackend.h"

namespace ui {
namespace {

// Indexed by the AudioChannel value, so a new channel needs another entry here.
float channelVolumes[2] = {1, 1};
std::vector<AudioSource*>& LiveSources() {
    static std::vector<AudioSource*> sources;
    return sources;
}
struct Follower {
    int voice;
    AudioChannel channel;
};
std::vector<Follower>& Followers() {
    static std::vector<Follower> followers;
    return followers;
}

}  // namespace

AudioSource::AudioSource() { LiveSources().push_back(this); }

AudioSource::~AudioSource() { std::erase(LiveSources(), this); }

float AudioSource::ChannelVolume(AudioChannel channel) {
    return channelVolumes[static_cast<int>(channel)];
}

void AudioSource::SetChannelVolume(AudioChannel channel, float value) {
    channelVolumes[static_cast<int>(channel)] = std::clamp(value, 0.0f, 1.0f);
    for (AudioSource* source : LiveSources()) {
        if (source->channel_ == channel) source->ApplyVolume();
    }
    // Followed voices get the channel volume alone; no source's volume or mute applies to them.
    for (const Follower& f : Followers()) {
        if (f.channel == channel)
            AudioBackend::Current().SetVolume(f.voice, ChannelVolume(channel));
    }
}

void AudioSource::Follow(int voice, AudioChannel channel) {
    if (!voice) return;
    // Drops an earlier entry first, so a voice follows one channel at a time and is listed once.
    Unfollow(voice);
    Followers().push_back({voice, channel});
    AudioBackend::Current().SetVolume(voice, ChannelVolume(channel));
}

void AudioSource::Unfollow(int voice) {
    std::erase_if(Followers(), [voice](const Follower& f) { return f.voice == voice; });
}

void AudioSource::channel(AudioChannel value) {
    channel_ = value;
    ApplyVolume();
}

void AudioSource::volume(float value) {
    volume_ = value < 0 ? 0 : (value > 1 ? 1 : value);
    ApplyVolume();
}

// Each one-shot keeps its own scale: with volume 0.5, scale 0.5 and channel volume 0.8 it is sent
// 0.2, while the clip's voice is sent 0.4.
void AudioSource::ApplyVolume() {
    AudioBackend& b = AudioBackend::Current();
    if (voice_) b.SetVolume(voice_, EffectiveVolume());
    for (const OneShot& s : oneShots_) b.SetVolume(s.voice, EffectiveVolume(s.scale));
}

void AudioSource::mute(bool value) {
    mute_ = value;
    // The stored volume does not change; going through the setter sends the voices 0 when muted
    // and their real volume again when unmuted.
    volume(volume_);
}

void AudioSource::pitch(float value) {
    pitch_ = value;
    AudioBackend& b = AudioBackend::Current();
    if (voice_) b.SetPitch(voice_, pitch_);
    for (const OneShot& s : oneShots_) b.SetPitch(s.voice, pitch_);
}

void AudioSource::Play() {
    AudioBackend& b = AudioBackend::Current();
    // The old voice must be stopped before its id is overwritten, or nothing here could reach it
    // again. With no clip set, Play therefore amounts to Stop.
    if (voice_) b.Stop(voice_);
    voice_ = 0;
    paused_ = false;
    if (!clip_) return;
    AudioPlayRequest request{clip_, EffectiveVolume(), pitch_, loop_, false, name()};
    // Read only when the voice starts: a later channel change alters the volume but not whether
    // the sound is streamed.
    request.stream = channel_ == AudioChannel::Music;
    voice_ = b.Play(request);
}

void AudioSource::Stop() {
    if (voice_) AudioBackend::Current().Stop(voice_);
    voice_ = 0;
    paused_ = false;
}

void AudioSource::Pause() {
    if (!voice_ || paused_) return;
    paused_ = true;
    AudioBackend::Current().SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    if (!voice_ || !paused_) return;
    paused_ = false;
    AudioBackend::Current().SetPaused(voice_, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<engine::AudioClip>& clip, float volumeScale) {
    if (!clip) return;
    AudioBackend& b = AudioBackend::Current();
    // Finished one-shots are forgotten here, so a source that clicks all day keeps a short list.
    std::erase_if(oneShots_, [&b](const OneShot& s) { return !b.IsPlaying(s.voice); });
    int voice = b.Play({clip, EffectiveVolume(volumeScale), pitch_, false, true, name()});
    // A voice of 0 means the backend could not play the clip, so there is nothing to track.
    if (voice) oneShots_.push_back({voice, volumeScale});
}

bool AudioSource::isPlaying() const { return voice_ && !paused_ && AudioBackend::Current().IsPlaying(voice_); }

void AudioSource::StopAll() {
    AudioBackend& b = AudioBackend::Current();
    if (voice_) b.Stop(voice_);
    voice_ = 0;
    paused_ = false;
    for (const OneShot& s : oneShots_) b.Stop(s.voice);
    oneShots_.clear();
}

void AudioSource::OnEnable() {
    if (playOnAwake_) Play();
}

// StopAll rather than Stop, because the one-shots must fall silent too.
void AudioSource::OnDisable() { StopAll(); }

void AudioSource::OnDestroy() { StopAll(); }

}  // namespace ui
