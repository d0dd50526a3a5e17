#pragma once
// Sound through SDL2_mixer: every voice is a mixer channel playing a decoded clip (WAV, OGG or
// MP3), once or looped, at the voice's volume. The mixer cannot change speed per channel, so
// pitch 0 holds a voice where it is (the game's way of pausing sound) and any other pitch plays
// at normal speed.
//
// One mixer backend at a time: the audio device is the process's. Clips are decoded on first play
// and kept while the backend lives.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/SdlDeleter.h"
#include "platform/ui/AudioBackend.h"

namespace render {

class MixerAudioBackend : public ui::AudioBackend {
public:
    // Opens the default audio device; throws std::runtime_error with SDL's reason when none opens.
    MixerAudioBackend();
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    // A mixer backend when an audio device opens, else the silent backend, with a warning in the
    // log saying that the game plays without sound.
    static std::shared_ptr<ui::AudioBackend> OpenOrSilent();

    int Play(const ui::AudioPlayRequest& request) override;
    void Stop(int voice) override;
    void SetPaused(int voice, bool paused) override;
    void SetVolume(int voice, float volume) override;
    void SetPitch(int voice, float pitch) override;
    bool IsPlaying(int voice) const override;

    // The mixer channel a live voice plays on, -1 when the voice is not live (for traces).
    int ChannelOf(int voice) const;

private:
    struct Voice {
        int channel = -1;
        float volume = 1;
        float pitch = 1;
        bool paused = false;
    };
    struct Clip {
        std::shared_ptr<const std::string> bytes;  // keeps the key alive
        SdlPtr<Mix_Chunk> chunk;
    };

    Mix_Chunk* ChunkFor(const engine::AudioClip& clip);
    int FreeChannel();
    const Voice* Live(int voice) const;
    void ApplyHold(const Voice& v) const;

    std::map<int, Voice> voices_;
    std::vector<int> owner_;  // channel -> voice id, 0 when none
    std::map<const std::string*, Clip> clips_;
    int nextVoice_ = 1;
};

}  // namespace render
