/*
 * Simulates playback by bookkeeping alone: no sound is produced, and the unscaled clock decides
 * whether a voice still plays. Play stores a voice with the length read from its WAV bytes and
 * logs the request; the other calls look the voice up by its id and tolerate an unknown one.
 * Elapsed leaves out paused time, and IsPlaying compares the result with the length.
 */
#include "platform/ui/SilentAudioBackend.h"

#include <cstdint>
#include <cstring>

#include "platform/engine/Time.h"

namespace ui {

namespace {

// The caller must make sure four bytes exist at `at`. Going through unsigned char keeps bytes
// above 127 from being sign-extended.
std::uint32_t Le32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

double Now() { return engine::Time::unscaledTime(); }

}  // namespace

double SilentAudioBackend::WavDuration(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return -1;
    std::uint32_t byteRate = 0;
    std::size_t at = 12;
    // Chunks: 4-byte id, 4-byte little-endian size, body padded to an even length. Sizes are
    // checked against what is there, so a truncated or lying header ends the walk.
    while (at + 8 <= bytes.size()) {
        std::string id = bytes.substr(at, 4);
        std::uint32_t size = Le32(bytes, at + 4);
        std::size_t body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= bytes.size()) {
            // The byte rate lies 8 bytes into the body, after format tag, channel count and sample
            // rate (2 + 2 + 4).
            byteRate = Le32(bytes, body + 8);
        } else if (id == "data") {
            if (byteRate == 0) return -1;
            std::size_t available = bytes.size() - body;
            // A cut-off file counts only the bytes present: 88200 of them at 44100 per second last
            // 2 seconds.
            std::size_t dataSize = size < available ? size : available;
            return static_cast<double>(dataSize) / byteRate;
        }
        std::size_t next = body + size + (size & 1u);
        // Ends the walk if the sum wrapped around, which could otherwise loop forever.
        if (next <= at) return -1;
        at = next;
    }
    return -1;
}

int SilentAudioBackend::Play(const AudioPlayRequest& request) {
    if (!request.clip) return 0;
    int id = nextVoice_++;
    Voice v;
    // A length of -1 means unknown; IsPlaying then reports the voice as playing until it is
    // stopped or paused.
    v.duration = request.clip->bytes ? WavDuration(*request.clip->bytes) : -1;
    v.started = Now();
    v.volume = request.volume;
    v.pitch = request.pitch;
    v.loop = request.loop;
    voices_[id] = v;
    played_.push_back({id, request.clip->name, request.sourceName, request.volume, request.pitch,
                       request.loop, request.oneShot, request.stream, engine::Time::frameCount()});
    return id;
}

void SilentAudioBackend::Stop(int voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.stopped = true;
}

void SilentAudioBackend::SetPaused(int voice, bool paused) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    // A repeated pause keeps the first time. Started at 10, paused at 12 and resumed at 15, a
    // voice has 3 seconds elapsed at 16.
    if (paused && v.pausedAt < 0) {
        v.pausedAt = Now();
    } else if (!paused && v.pausedAt >= 0) {
        v.pausedTotal += Now() - v.pausedAt;
        v.pausedAt = -1;
    }
}

void SilentAudioBackend::SetVolume(int voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void SilentAudioBackend::SetPitch(int voice, float pitch) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.pitch = pitch;
}

double SilentAudioBackend::Elapsed(const Voice& v) const {
    double end = v.pausedAt >= 0 ? v.pausedAt : Now();
    return end - v.started - v.pausedTotal;
}

bool SilentAudioBackend::IsPlaying(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    const Voice& v = it->second;
    if (v.stopped || v.pausedAt >= 0) return false;
    if (v.loop || v.duration < 0) return true;
    return Elapsed(v) < v.duration;
}

float SilentAudioBackend::VolumeOf(int voice) const {
    auto it = voices_.find(voice);
    // Both an unknown and a stopped voice give -1; a paused one still reports its volume.
    return it == voices_.end() || it->second.stopped ? -1.0f : it->second.volume;
}

float SilentAudioBackend::PitchOf(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() || it->second.stopped ? -1.0f : it->second.pitch;
}

}  // namespace ui
