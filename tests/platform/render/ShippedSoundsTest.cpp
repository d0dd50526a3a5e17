// The shipped music and sounds, decoded by the mixer the game plays them with. A misnamed file, a
// broken render or an empty encode would otherwise only show as a game that stays silent, since
// the interface's sounds are skipped quietly when missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render/MixerAudioBackend.h"
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;

// Measurements of one decoded sound. The all-zero defaults are also what a failed decode returns,
// so the caller's checks for minimum length and peak then fail as well.
struct Decoded {
    double seconds = 0;
    double peak = 0;            // of full scale
    double quietestSecond = 0;  // RMS of the quietest whole second, of full scale
};

// Reads the whole file into memory, lets the mixer decode it and measures the samples that come
// out. The mixer must be open already, because the decoder converts to the device's format and the
// rate and channel count are asked from it.
Decoded Decode(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // The stream reads straight from the bytes string without copying it, so that string has to
    // outlive the load. The final 1 makes the mixer close the stream itself, whether or not
    // decoding succeeds.
    Mix_Chunk* chunk =
        Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) {
        ADD_FAILURE() << file << " does not decode: " << Mix_GetError();
        return {};
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // The cast below reads the buffer as signed 16-bit samples in native byte order, which holds
    // only for this format.
    EXPECT_EQ(format, AUDIO_S16SYS);
    const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    const std::size_t count = chunk->alen / sizeof(std::int16_t);
    // Channels are interleaved, so a second holds rate times channels samples: 44100 Hz in stereo
    // makes 88200.
    const std::size_t perSecond =
        static_cast<std::size_t>(rate) * static_cast<std::size_t>(channels);

    Decoded d;
    d.seconds = static_cast<double>(count) / static_cast<double>(perSecond);
    // An RMS cannot exceed 1, so the first whole second replaces this value. A sound shorter than
    // a second keeps it.
    d.quietestSecond = 1;
    for (std::size_t start = 0; start + perSecond <= count; start += perSecond) {
        double sum = 0;
        for (std::size_t i = start; i < start + perSecond; ++i) {
            const double v = samples[i] / 32768.0;
            sum += v * v;
            d.peak = std::max(d.peak, std::abs(v));
        }
        d.quietestSecond =
            std::min(d.quietestSecond, std::sqrt(sum / static_cast<double>(perSecond)));
    }
    // The tail after the last whole second counts toward the peak only. With 100000 samples at
    // 88200 a second it starts at 88200, and for a sound under one second it is the whole sound.
    for (std::size_t i = count - count % perSecond; i < count; ++i)
        d.peak = std::max(d.peak, std::abs(samples[i] / 32768.0));
    Mix_FreeChunk(chunk);
    return d;
}

TEST(ShippedSoundsTest, EveryTrackAndEffectDecodesAtTheLengthItsUseAllowsAndSounds) {
    render::MixerAudioBackend mixer;
    ASSERT_TRUE(mixer.Open());  // decoding needs the device's format
    struct Group {
        const char* folder;
        std::vector<const char*> names;
        double minSeconds, maxSeconds;
        std::uintmax_t maxBytes;
        bool noSilentSecond;  // loops: no gap anywhere
    };
    // Scenario/Se appears twice because rain is a loop, with a longer range, a larger size limit
    // and the silence check, while the others there are short effects. The size limits are 1 MiB,
    // 256 KiB and 64 KiB.
    const Group groups[] = {
        {"Scenario/Bgm",
         {"title", "daily", "investigation", "tension", "deadend", "solution", "memory", "fox",
          "labyrinth", "credits"},
         30,
         90,
         1u << 20,
         true},
        {"Scenario/Se", {"rain"}, 4, 10, 256u << 10, true},
        {"Scenario/Se",
         {"thunder", "knock", "door", "steps", "clue", "bell", "wave", "clock_tick", "glass",
          "paper"},
         0.03,
         2,
         64u << 10,
         false},
        {"Sounds",
         {"button", "banner", "answer_right", "answer_wrong", "page", "ad_overlay",
          "museum_unlock"},
         0.03,
         2,
         64u << 10,
         false},
    };
    const fs::path resources = testsupport::SourceDir() / "assets" / "Resources";
    for (const auto& g : groups) {
        for (const char* name : g.names) {
            const fs::path file = resources / g.folder / (std::string(name) + ".ogg");
            SCOPED_TRACE(file.string());
            // A missing file ends the test here, while the checks after it let the remaining files
            // be examined too.
            ASSERT_TRUE(fs::is_regular_file(file));
            EXPECT_LE(fs::file_size(file), g.maxBytes);
            const Decoded d = Decode(file);
            EXPECT_GE(d.seconds, g.minSeconds);
            EXPECT_LE(d.seconds, g.maxSeconds);
            EXPECT_GT(d.peak, 0.1) << "silent or nearly";
            EXPECT_LT(d.peak, 1.0) << "clipped";
            if (g.noSilentSecond) {
                EXPECT_GT(d.quietestSecond, 0.003) << "a silent second";
            }
        }
    }
}

}  // namespace
