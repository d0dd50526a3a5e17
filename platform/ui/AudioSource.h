#pragma once
// Plays sounds on its object through the process's AudioBackend. Play/Stop drive the source's own
// clip; PlayOneShot layers extra sounds that Stop does not cut off. Volume and pitch changes
// reach everything the source is playing (pitch 0 holds them, which is how the game pauses
// sound). Disabling or destroying the source silences it.

#include <memory>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Component.h"

namespace ui {

// What a sound is, for the player's two volume settings.
enum class AudioChannel { Effects, Music };

class AudioSource : public engine::Component {
public:
    AudioSource();
    ~AudioSource() override;

    AudioChannel channel() const { return channel_; }
    void channel(AudioChannel value);
    // The player's volume of a channel (0..1), over every source of it and the interface's sounds;
    // a change reaches what is playing at once.
    static float ChannelVolume(AudioChannel channel);
    static void SetChannelVolume(AudioChannel channel, float value);
    // A backend voice started outside any source (the self-voicing's speech) that follows the
    // channel's volume from now on, as a source's sounds do, until Unfollow.
    static void Follow(int voice, AudioChannel channel);
    static void Unfollow(int voice);

    const std::shared_ptr<engine::AudioClip>& clip() const { return clip_; }
    void clip(std::shared_ptr<engine::AudioClip> value) { clip_ = std::move(value); }
    float volume() const { return volume_; }
    void volume(float value);
    float pitch() const { return pitch_; }
    void pitch(float value);
    bool loop() const { return loop_; }
    void loop(bool value) { loop_ = value; }
    bool mute() const { return mute_; }
    void mute(bool value);
    // Plays the clip whenever the source becomes enabled (its object activated).
    bool playOnAwake() const { return playOnAwake_; }
    void playOnAwake(bool value) { playOnAwake_ = value; }

    // Starts the clip from the beginning (stopping the clip if it was playing).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const std::shared_ptr<engine::AudioClip>& clip, float volumeScale = 1.0f);
    // The source's own clip is playing (one-shots do not count; paused does not count).
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float EffectiveVolume(float scale = 1.0f) const {
        return mute_ ? 0.0f : volume_ * scale * ChannelVolume(channel_);
    }
    void ApplyVolume();
    void StopAll();

    std::shared_ptr<engine::AudioClip> clip_;
    AudioChannel channel_ = AudioChannel::Effects;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = false;
    bool paused_ = false;
    int voice_ = 0;
    struct OneShot {
        int voice;
        float scale;
    };
    std::vector<OneShot> oneShots_;
};

}  // namespace ui
