/*
 * Runs eSpeak synchronously: Synthesise passes the library a pointer to its own sample vector, and
 * the callback appends each block of audio to it before the call returns.
 */
#include "platform/voice/EspeakSynthesiser.h"

#include <espeak-ng/speak_lib.h>

namespace voice {
namespace {

// The closing call comes with a null wav and appends nothing.
int Collect(short* wav, int count, espeak_EVENT* events) {
    if (wav && count > 0 && events) {
        auto* out = static_cast<std::vector<std::int16_t>*>(events->user_data);
        if (out) out->insert(out->end(), wav, wav + count);
    }
    return 0;  // go on
}

}  // namespace

EspeakSynthesiser::EspeakSynthesiser() {
    int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (rate <= 0) return;
    sampleRate_ = rate;
    espeak_SetSynthCallback(&Collect);
}

EspeakSynthesiser::~EspeakSynthesiser() {
    if (ok()) espeak_Terminate();
}

Pcm EspeakSynthesiser::Synthesise(const std::string& text, const std::string& language) {
    Pcm pcm;
    pcm.sampleRate = sampleRate_ > 0 ? sampleRate_ : 22050;
    if (!ok() || text.empty()) return pcm;
    if (language != language_) {
        // language_ changes only after eSpeak accepts the voice, so a refused name is tried again
        // next time.
        if (espeak_SetVoiceByName(language.c_str()) != EE_OK) return pcm;
        language_ = language;
    }
    // The size counts the terminating zero too.
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &pcm.samples);
    espeak_Synchronize();
    return pcm;
}

}  // namespace voice
