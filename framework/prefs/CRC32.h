#pragma once
// CRC-32 as zlib computes it (reflected polynomial 0xEDB88320, register starting at all ones,
// complemented at the end). The store checks its body with the array form; the stream forms
// are for callers that checksum what they read or copy.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <span>

namespace com::quennel::lumora {

class CRC32 {
public:
    static constexpr int BUFFER_SIZE = 8192;

    // The CRC of the whole array, as the signed bit pattern of the unsigned value.
    static std::int32_t GetCrc32(std::span<const std::uint8_t> data);

    // Reads `input` to its end in blocks of BUFFER_SIZE and returns the running result. Throws
    // std::runtime_error when the stream reports a read error.
    std::int32_t GetCrc32(std::istream& input);
    // Same, and writes every block read to `output` when one is given.
    std::int32_t GetCrc32AndCopy(std::istream& input, std::ostream* output);

    // Feeds block[offset, offset + count) into the register; std::out_of_range when the range
    // does not lie inside the block.
    void SlurpBlock(std::span<const std::uint8_t> block, std::size_t offset, std::size_t count);

    // One table step for register W and byte B.
    static std::uint32_t ComputeCrc32(std::uint32_t W, std::uint8_t B);

    std::int32_t Crc32Result() const { return static_cast<std::int32_t>(~register_); }
    std::int64_t TotalBytesRead() const { return totalBytesRead_; }

private:
    std::uint32_t register_ = 0xFFFFFFFFu;
    std::int64_t totalBytesRead_ = 0;
};

}  // namespace com::quennel::lumora
