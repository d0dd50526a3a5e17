#pragma once
// The game's sound until its first frame is on screen: opening the audio device can take a tenth
// of a second (longer on a machine without one, while every driver is tried), and the title's
// picture should not wait for its music. Voices asked for before Open are kept, with every change
// made to them since, and start on the real backend when it opens; from then on every call goes
// through to it (real voice ids pass unchanged; the waiting voices' ids are translated).

#include <functional>
#include <map>
#include <memory>

#include "platform/ui/AudioBackend.h"

namespace app {

class DeferredAudioBackend : public ui::AudioBackend {
public:
    using Opener = std::function<std::shared_ptr<ui::AudioBackend>()>;
    explicit DeferredAudioBackend(Opener open);

    // Opens the real backend (once) and starts the voices still live.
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

    Opener open_;
    std::shared_ptr<ui::AudioBackend> real_;
    std::map<int, Voice> waiting_;  // the voices started before Open
    int nextId_;
};

}  // namespace app
