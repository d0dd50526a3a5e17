#pragma once
// The audio backend with no sound: it records every voice started so tests (and traces) can see
// what played. A WAV clip's voice ends once its duration has passed in real game time (paused
// time not counted, pitch ignored); other formats, whose length it cannot read, play until
// stopped.

#include <map>
#include <string>
#include <vector>

#include "platform/ui/AudioBackend.h"

namespace ui {

class SilentAudioBackend : public AudioBackend {
public:
    struct Played {
        int voice = 0;
        std::string clipName;
        std::string sourceName;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool oneShot = false;
        bool stream = false;
        int frame = 0;  // engine frame in which it started
    };

    int Play(const AudioPlayRequest& request) override;
    void Stop(int voice) override;
    void SetPaused(int voice, bool paused) override;
    void SetVolume(int voice, float volume) override;
    void SetPitch(int voice, float pitch) override;
    bool IsPlaying(int voice) const override;

    // Every voice started, in order, with the settings it started with.
    const std::vector<Played>& played() const { return played_; }
    // The current volume and pitch of a live voice (after later changes); -1 when unknown.
    float VolumeOf(int voice) const;
    float PitchOf(int voice) const;
    void Clear() { played_.clear(); }

    // Duration in seconds of WAV bytes (RIFF "fmt " and "data" chunks); a negative value when the
    // bytes are not a WAV file it can read.
    static double WavDuration(const std::string& bytes);

private:
    struct Voice {
        double duration = -1;  // seconds; negative: unknown
        double started = 0;    // unscaled time
        double pausedAt = -1;
        double pausedTotal = 0;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool stopped = false;
    };
    double Elapsed(const Voice& v) const;

    std::vector<Played> played_;
    std::map<int, Voice> voices_;
    int nextVoice_ = 1;
};

}  // namespace ui
