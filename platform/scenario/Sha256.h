#pragma once
// SHA-256 digests as lower-case hex, for checking pack files against their manifest.
//
// Computed here rather than by OpenSSL: loading libcrypto for the pack's check cost a story a few
// megabytes of resident memory (the library's pages and its provider tables) for the rest of the
// run. Processors with the SHA extensions go through them, as fast as OpenSSL; others use the
// portable rounds.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace scenario {

class Sha256 {
public:
    // A digest fed in pieces; any split of the same bytes gives the same digest.
    explicit Sha256(bool portable = false);
    void Update(const void* data, std::size_t size);
    std::string FinalHex();

    static std::string Hex(std::string_view bytes);
    // Nothing when the file cannot be read.
    static std::optional<std::string> FileHex(const std::filesystem::path& file);
    // The rest of an open file, read from its current offset a bounded chunk at a time; the
    // descriptor stays open. Nothing as well once `stop` is set between two chunks.
    static std::optional<std::string> DescriptorHex(int fd,
                                                    const std::atomic<bool>* stop = nullptr);
    // Whether Hex uses the processor's SHA instructions here.
    static bool Accelerated();

private:
    void Compress(const std::uint8_t* blocks, std::size_t count);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> pending_{};
    std::size_t pendingSize_ = 0;
    std::uint64_t total_ = 0;
    bool accelerated_;
};

}  // namespace scenario
