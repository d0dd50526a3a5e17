/*
 * Computes a CRC-32 eight bytes at a time from tables built at compile time. Arrays, streams and
 * blocks all go through SlurpBlock, which runs Update on the register and adds to the byte total.
 * The register carries over between calls, so data may arrive in pieces.
 */
#include "framework/prefs/CRC32.h"

#include <array>
#include <stdexcept>
#include <vector>

namespace com::quennel::lumora {
namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;

// Table 0 is the classic byte-at-a-time table; tables 1 to 7 advance a byte through 1 to 7
// further zero bytes, so eight input bytes cost eight look-ups and no dependent shifts.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

// Entry i of table 0 is i pushed through eight shift steps. For 128, seven shifts leave 1 and the
// eighth gives kPolynomial itself.
constexpr Tables MakeTables() {
    Tables tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1u) ? (value >> 1) ^ kPolynomial : value >> 1;
        }
        tables[0][i] = value;
    }
    // Tables must be filled in rising order, as each is derived from the one before.
    for (std::size_t k = 1; k < 8; ++k) {
        for (std::size_t i = 0; i < 256; ++i) {
            std::uint32_t prev = tables[k - 1][i];
            tables[k][i] = (prev >> 8) ^ tables[0][prev & 0xFFu];
        }
    }
    return tables;
}

const Tables& Table() {
    static constexpr Tables tables = MakeTables();
    return tables;
}

// Builds the word low byte first whatever the host's byte order or the pointer's alignment: 01 02
// 03 04 gives 0x04030201.
std::uint32_t Load32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint32_t Update(std::uint32_t reg, const std::uint8_t* data, std::size_t size) {
    const auto& t = Table();
    while (size >= 8) {
        // The 32-bit register overlaps just the first four bytes. Byte 0 still has seven bytes
        // behind it in the group, hence t[7]; the last byte has none, hence t[0].
        std::uint32_t one = Load32(data) ^ reg;
        std::uint32_t two = Load32(data + 4);
        reg = t[7][one & 0xFFu] ^ t[6][(one >> 8) & 0xFFu] ^ t[5][(one >> 16) & 0xFFu] ^ t[4][one >> 24] ^
              t[3][two & 0xFFu] ^ t[2][(two >> 8) & 0xFFu] ^ t[1][(two >> 16) & 0xFFu] ^ t[0][two >> 24];
        data += 8;
        size -= 8;
    }
    // Takes the 0 to 7 bytes left over: of 19 bytes, two rounds above use 16 and three come here.
    for (std::size_t i = 0; i < size; ++i) {
        reg = t[0][(reg ^ data[i]) & 0xFFu] ^ (reg >> 8);
    }
    return reg;
}

}  // namespace

std::int32_t CRC32::GetCrc32(std::span<const std::uint8_t> data) {
    CRC32 crc;
    crc.SlurpBlock(data, 0, data.size());
    return crc.Crc32Result();
}

std::int32_t CRC32::GetCrc32(std::istream& input) { return GetCrc32AndCopy(input, nullptr); }

// The register is not reset first, so a second call on the same object continues the same
// checksum.
std::int32_t CRC32::GetCrc32AndCopy(std::istream& input, std::ostream* output) {
    std::vector<char> buffer(BUFFER_SIZE);
    while (input) {
        input.read(buffer.data(), BUFFER_SIZE);
        auto got = static_cast<std::size_t>(input.gcount());
        // A short last read sets eof and fail but not bad, so its bytes are still counted before
        // the loop ends.
        if (input.bad()) throw std::runtime_error("CRC32: the input stream failed while reading");
        if (got == 0) break;
        SlurpBlock({reinterpret_cast<const std::uint8_t*>(buffer.data()), got}, 0, got);
        if (output) {
            output->write(buffer.data(), static_cast<std::streamsize>(got));
            if (!*output) throw std::runtime_error("CRC32: the output stream failed while writing");
        }
    }
    return Crc32Result();
}

void CRC32::SlurpBlock(std::span<const std::uint8_t> block, std::size_t offset, std::size_t count) {
    // Compared by subtraction because offset + count could wrap around and pass.
    if (offset > block.size() || count > block.size() - offset) {
        throw std::out_of_range("CRC32::SlurpBlock: offset and count lie outside the block");
    }
    register_ = Update(register_, block.data() + offset, count);
    totalBytesRead_ += static_cast<std::int64_t>(count);
}

std::uint32_t CRC32::ComputeCrc32(std::uint32_t W, std::uint8_t B) {
    return Table()[0][(W ^ B) & 0xFFu] ^ (W >> 8);
}

}  // namespace com::quennel::lumora
