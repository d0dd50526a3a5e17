#pragma once
// Self-voicing: speaks texts (a page's speaker and text, a dialog's message, the focused choice)
// with the synthesiser on a worker thread and plays the speech through the process's audio
// backend at the effects volume, following a change of it while it speaks. A new Speak or Stop
// cuts what is speaking at once; speech that was still being synthesised is dropped when it
// arrives. Every call but Flush is main-thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/voice/Synthesiser.h"

namespace engine {
class Runtime;
}

namespace voice {

class Voice {
public:
    // Player preferences: self-voicing on (1) or off (0, the default), and the eSpeak voice
    // ("cmn" Mandarin by default, "yue" Cantonese).
    static constexpr const char* kEnabledKey = "settings.self_voicing";
    static constexpr const char* kLanguageKey = "settings.self_voicing_voice";

    static bool Enabled();
    // Saves the preference; switching off stops the speech.
    static void Enabled(bool on);
    // Switches it over and says so (switching on speaks 朗读已开启).
    static void Toggle();
    // From the next frame on, the V key toggles self-voicing on every screen; the hook's id.
    static int BindToggleKey(engine::Runtime& runtime);
    // From now on, what the keyboard focus says is spoken: the control it moves to, and a modal
    // layer's message and first control when it opens.
    static void BindFocus();

    // Cuts what is speaking and speaks the parts one after another (empty parts are left out);
    // nothing happens while self-voicing is off.
    static void Speak(const std::vector<std::string>& parts);
    static void Stop();
    // The game's pause (an advertisement, the app in the background) holds the speech where it
    // is, and speech asked for meanwhile starts held; false lets it go on.
    static void Hold(bool held);
    // Speech is waiting for its synthesis or still playing (held counts).
    static bool Speaking();
    // Blocks until the worker has handed over everything asked for so far; the next frame plays it.
    static void Flush();
    // The synthesiser the worker uses from its next text on; nullptr goes back to eSpeak NG.
    static void Install(std::shared_ptr<Synthesiser> synthesiser);

    // A WAV file (16-bit mono PCM) of the samples, as the audio backend reads clips.
    static std::string Wav(const Pcm& pcm);

    // The worker's result, on the main thread: played unless it was cut off meanwhile.
    static void Deliver(std::uint64_t generation, const Pcm& pcm);
};

}  // namespace voice
