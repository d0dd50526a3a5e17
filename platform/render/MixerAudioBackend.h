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
// Opening takes a tenth of a second on a machine without a sound card (every driver is tried) and
// closing waits for the device's last buffer, so both run on a worker thread of the backend and no
// call of the game waits for them. The voices asked for while the device opens are kept, with every
// change made to them since, and start from their beginning once it is open; a sound that does not
// loop is dropped instead when the wait was longer than the sound itself, as it would have
// finished by then (a click long past its button). When no device opens, the backend says so once
// in the log and goes on as the silent backend, the kept voices included.
//
// One mixer backend at a time: the audio device is the process's. Decoded clips are kept while
// someone else holds the clip too; a clip nobody holds (speech) is freed once it has finished.

#include <SDL_mixer.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/SdlDeleter.h"
#include "platform/ui/AudioBackend.h"
#include "platform/ui/SilentAudioBackend.h"

namespace render {

class MixerAudioBackend : public ui::AudioBackend {
public:
    // Brings the device up, run on the worker thread: true once it is open, else false with the
    // reason in `why`. The default is OpenDevice.
    using Opener = std::function<bool(std::string& why)>;

    // `idleClose`: seconds with nothing live after which the device is closed.
    explicit MixerAudioBackend(double idleClose = 2.0, Opener open = {});
    // An open still in flight is waited for a moment only; past that it is left to finish on its
    // own and close what it opened.
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    // The game's backend. No device is opened here; should none open at the first sound, the game
    // plays on silently with a warning in the log saying so.
    static std::shared_ptr<ui::AudioBackend> OpenOrSilent();
    // The SDL audio subsystem and the mixer's device, as the game opens them; run on the worker,
    // which holds the process's device lock meanwhile.
    static bool OpenDevice(std::string& why);

    int Play(const ui::AudioPlayRequest& request) override;
    void Stop(int voice) override;
    void SetPaused(int voice, bool paused) override;
    void SetVolume(int voice, float volume) override;
    void SetPitch(int voice, float pitch) override;
    bool IsPlaying(int voice) const override;

    // Opens the device now if it is not open, waiting for it (decoding needs the device's
    // format); false when none opens.
    bool Open();
    // The device is open; an open or a close in flight is waited for first, and the voices kept
    // meanwhile start.
    bool DeviceOpen();
    // The mixer channel a live voice plays on, -1 when the voice is not live, is the stream or
    // waits for the device.
    int ChannelOf(int voice) const;
    // The live voice playing the music stream, 0 when none.
    int StreamVoice() const;
    // Decoded clips kept, for traces and tests.
    std::size_t DecodedClips() const { return clips_.size(); }

    // The idle check, run on the main thread after a sound ended; the posted work finds the
    // backend through this.
    void CheckIdle();
    // Takes over the device the worker opened, if it is done, and starts the voices kept
    // meanwhile; never waits. Run on the main thread by the work the worker posts.
    void TakeOpened();

    struct Work;  // what the main thread and the worker share

private:
    struct MusicDeleter {
        void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
    };
    enum class Device { Closed, Opening, Open, Failed };
    struct Voice {
        int channel = -1;  // -1: the stream
        float volume = 1;
        float pitch = 1;
        bool paused = false;
        // Set while the voice waits for the device: what to start, and when it was asked for.
        std::optional<ui::AudioPlayRequest> waiting;
        double askedAt = 0;
    };
    struct Clip {
        std::shared_ptr<const std::string> bytes;  // keeps the key alive
        SdlPtr<Mix_Chunk> chunk;
    };

    bool Usable();
    void StartWorker(bool closeFirst);
    bool WorkerDone();
    void JoinWorker();
    void Adopt();
    void StartWaiting();
    void GoSilent();
    int SilentId(int voice) const;
    // `waited`: seconds the voice waited for the device.
    bool Start(int id, const ui::AudioPlayRequest& request, Voice v, double waited);
    double Seconds(const Mix_Chunk& chunk) const;
    Mix_Chunk* ChunkFor(const engine::AudioClip& clip);
    bool PlayStream(int id, const ui::AudioPlayRequest& request, Voice v);
    void FreeUnheldClips();
    int FreeChannel();
    const Voice* Live(int voice) const;
    void ApplyHold(const Voice& v) const;
    void ApplyVolume(const Voice& v) const;
    bool AnythingLive();

    double idleClose_;
    Opener open_;
    Device device_ = Device::Closed;
    int frequency_ = 0;  // the format the kept clips were decoded for
    Uint16 format_ = 0;
    int channels_ = 0;

    std::map<int, Voice> voices_;
    std::vector<int> owner_;  // channel -> voice id, 0 when none
    std::map<const std::string*, Clip> clips_;
    int nextVoice_ = 1;

    int streamVoice_ = 0;
    std::shared_ptr<const std::string> streamBytes_;  // the stream reads them while it plays
    std::unique_ptr<Mix_Music, MusicDeleter> stream_;

    // Once no device opened: every voice plays on the silent backend. The voices kept until then
    // are translated; later ids are the silent backend's plus `silentBase_`.
    ui::SilentAudioBackend silent_;
    std::map<int, int> silentKept_;
    int silentBase_ = 0;

    // The open or close in flight, if any; the worker touches nothing but `work_`.
    std::shared_ptr<Work> work_;
    std::thread worker_;
};

}  // namespace render
