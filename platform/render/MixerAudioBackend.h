#pragma once
// Sound through SDL2_mixer. A voice is either a mixer channel playing a clip decoded whole (the
// short sounds: effects, clicks, speech) or the mixer's one music stream, which decodes a long
// clip (the music) from its encoded bytes as it plays, so a track costs its file size and not
// its ~10 MB of samples. A second stream takes over from the first, which ends. The mixer cannot
// change speed, so pitch 0 holds a voice where it is (the game's way of pausing sound) and any
// other pitch plays at normal speed.
//
// The audio device is opened on the first sound, not before, and closed again once nothing has
// been live for a moment (held voices count as live): an idle game has no audio thread waking it.
// Closing waits for the device's last buffer, so it happens off the main thread, also when the
// backend ends at the game's quit. When no device opens, the backend says so once in the log and
// goes on as the silent backend.
//
// One mixer backend at a time: the audio device is the process's. Decoded clips are kept while
// someone else holds the clip too; a clip nobody holds (speech) is freed once it has finished.

#include <SDL_mixer.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/SdlDeleter.h"
#include "platform/ui/AudioBackend.h"
#include "platform/ui/SilentAudioBackend.h"

namespace render {

class MixerAudioBackend : public ui::AudioBackend {
public:
    // `idleClose`: seconds with nothing live after which the device is closed.
    explicit MixerAudioBackend(double idleClose = 2.0);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    // The game's backend. No device is opened here; should none open at the first sound, the game
    // plays on silently with a warning in the log saying so.
    static std::shared_ptr<ui::AudioBackend> OpenOrSilent();

    int Play(const ui::AudioPlayRequest& request) override;
    void Stop(int voice) override;
    void SetPaused(int voice, bool paused) override;
    void SetVolume(int voice, float volume) override;
    void SetPitch(int voice, float pitch) override;
    bool IsPlaying(int voice) const override;

    // Opens the device now if it is not open (decoding needs the device's format); false when
    // none opens.
    bool Open();
    // The device is open; a close already decided on is waited for first.
    bool DeviceOpen();
    // The mixer channel a live voice plays on, -1 when the voice is not live or is the stream.
    int ChannelOf(int voice) const;
    // The live voice playing the music stream, 0 when none.
    int StreamVoice() const;
    // Decoded clips kept, for traces and tests.
    std::size_t DecodedClips() const { return clips_.size(); }

    // The idle check, run on the main thread after a sound ended; the posted work finds the
    // backend through this.
    void CheckIdle();

private:
    struct MusicDeleter {
        void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
    };
    enum class Device { Closed, Open, Failed };
    struct Voice {
        int channel = -1;  // -1: the stream
        float volume = 1;
        float pitch = 1;
        bool paused = false;
    };
    struct Clip {
        std::shared_ptr<const std::string> bytes;  // keeps the key alive
        SdlPtr<Mix_Chunk> chunk;
    };

    Mix_Chunk* ChunkFor(const engine::AudioClip& clip);
    int PlayStream(const ui::AudioPlayRequest& request, Voice v);
    void FreeUnheldClips();
    int FreeChannel();
    const Voice* Live(int voice) const;
    void ApplyHold(const Voice& v) const;
    void ApplyVolume(const Voice& v) const;
    bool AnythingLive();
    void FinishClose();

    double idleClose_;
    Device device_ = Device::Closed;
    bool sdlAudio_ = false;  // the SDL audio subsystem and the mixer's decoders are initialised
    int frequency_ = 0;      // the format the kept clips were decoded for
    Uint16 format_ = 0;
    int channels_ = 0;
    ui::SilentAudioBackend silent_;  // what plays when no device opens

    std::map<int, Voice> voices_;
    std::vector<int> owner_;  // channel -> voice id, 0 when none
    std::map<const std::string*, Clip> clips_;
    int nextVoice_ = 1;

    int streamVoice_ = 0;
    std::shared_ptr<const std::string> streamBytes_;  // the stream reads them while it plays
    std::unique_ptr<Mix_Music, MusicDeleter> stream_;

    // The close in flight: the closer waits out the idle time unless a sound cancels it.
    std::thread closer_;
    std::mutex closeMutex_;
    std::condition_variable closeWake_;
    bool closeCancelled_ = false;
    bool closed_ = false;  // set by the closer once the device is closed
};

}  // namespace render
