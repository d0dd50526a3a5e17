#pragma once
// Synthesis with libespeak-ng into memory (no audio device of its own). eSpeak keeps global
// state, so one instance at a time, used from one thread.

#include "platform/voice/Synthesiser.h"

namespace voice {

class EspeakSynthesiser : public Synthesiser {
public:
    EspeakSynthesiser();
    ~EspeakSynthesiser() override;
    EspeakSynthesiser(const EspeakSynthesiser&) = delete;
    EspeakSynthesiser& operator=(const EspeakSynthesiser&) = delete;

    // False when eSpeak could not start (its data missing); Synthesise then gives silence.
    bool ok() const { return sampleRate_ > 0; }
    Pcm Synthesise(const std::string& text, const std::string& language) override;

private:
    int sampleRate_ = 0;
    std::string language_;
};

}  // namespace voice
