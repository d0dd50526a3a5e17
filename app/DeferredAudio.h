#pragma once
// The game's sound until its audio device is open: opening it can take a tenth of a second
// (longer on a machine without one, while every driver is tried), so it happens on a thread of its
// own and no frame waits for it. Voices asked for before the device is open are kept, with every
// change made to them since, and start on the real backend when it is taken over; from then on
// every call goes through to it (real voice ids pass unchanged; the waiting voices' ids are
// translated). Everything but the opener runs on the main thread.

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <thread>

#include "platform/ui/AudioBackend.h"

namespace app {

class DeferredAudioBackend : public ui::AudioBackend {
public:
    // Runs on the opening thread; returns the backend with its device open (or silent).
    using Opener = std::function<std::shared_ptr<ui::AudioBackend>()>;
    explicit DeferredAudioBackend(Opener open);
    // Waits for an opening still in flight.
    ~DeferredAudioBackend() override;
    DeferredAudioBackend(const DeferredAudioBackend&) = delete;
    DeferredAudioBackend& operator=(const DeferredAudioBackend&) = delete;

    // Starts opening the real backend on a thread of its own (once). `ready` is called on that
    // thread once it is open, so that the main thread can be told to run TakeOpened.
    void OpenInBackground(std::function<void()> ready = {});
    // Takes over the backend opened in the background if it is done, and starts the voices still
    // live; never waits. True once the real backend is in use.
    bool TakeOpened();
    // Opens the real backend now (once; an opening in flight is waited for) and starts the voices
    // still live.
    void Open();
    bool open() const { return real_ != nullptr; }

    int Play(const ui::AudioPlayRequest& request) override;
    void Stop(int voice) override;
    void SetPaused(int voice, bool paused) override;
    void SetVolume(int voice, float volume) override;
    void SetPitch(int voice, float pitch) override;
    bool IsPlaying(int voice) const override;

private:
    struct Voice {
        ui::AudioPlayRequest request;  // with the latest volume and pitch
        bool paused = false;
        int real = 0;  // the real backend's id, 0 before Open or when it could not play
    };
    int RealId(int voice) const;
    void Adopt(std::shared_ptr<ui::AudioBackend> real);

    Opener open_;
    std::shared_ptr<ui::AudioBackend> real_;
    std::thread opener_;
    std::future<std::shared_ptr<ui::AudioBackend>> opening_;
    std::map<int, Voice> waiting_;  // the voices started before Open
    int nextId_;
};

}  // namespace app
