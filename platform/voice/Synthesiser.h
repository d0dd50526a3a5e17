#pragma once
// What turns a text into speech: the seam the voice speaks through. The real one is eSpeak NG;
// tests install one that records the texts it is handed. Called on the voice's worker thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace voice {

struct Pcm {
    std::vector<std::int16_t> samples;  // mono
    int sampleRate = 22050;
};

class Synthesiser {
public:
    virtual ~Synthesiser() = default;
    // `language` is an eSpeak voice name: "cmn" (Mandarin) or "yue" (Cantonese).
    virtual Pcm Synthesise(const std::string& text, const std::string& language) = 0;
};

}  // namespace voice
