#pragma once
// Where audio sources send their sound. One backend serves the whole process: SDL2_mixer on the
// desktop, the silent one (which only records) in tests and when no audio device opens.
//
// Voices are small ids handed out by Play; ids are never reused within a backend, so a stale id
// is simply unknown. Every call is made on the main thread.

#include <memory>
#include <string>

#include "platform/engine/AudioClip.h"

namespace ui {

struct AudioPlayRequest {
    std::shared_ptr<const engine::AudioClip> clip;
    float volume = 1;  // 0..1, the source's volume times any one-shot scale
    float pitch = 1;   // 1 normal speed; 0 holds the voice where it is
    bool loop = false;
    bool oneShot = false;
    std::string sourceName;  // the playing object's name, for traces
    // A long sound (music): decoded from its encoded bytes as it plays instead of whole up front.
    // The backend may play one stream at a time; a new one takes over from the one before.
    bool stream = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts a voice; its id (above 0), or 0 when the clip could not be played.
    virtual int Play(const AudioPlayRequest& request) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void SetPitch(int voice, float pitch) = 0;
    // True while the voice is sounding or held by pitch 0; false once it ended, was stopped or is
    // paused, and for unknown ids.
    virtual bool IsPlaying(int voice) const = 0;

    // The process's backend: the installed one, else a silent one made on first use.
    static AudioBackend& Current();
    // Replaces the backend (nullptr goes back to a fresh silent one). Voices of the old backend
    // are not carried over.
    static void Install(std::shared_ptr<AudioBackend> backend);
};

}  // namespace ui
