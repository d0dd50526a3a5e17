#include "framework/prefs/CRC32.h"

#include <array>
#include <stdexcept>
#include <vector>

namespace com::quennel::lumora {
namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1u) ? (value >> 1) ^ kPolynomial : value >> 1;
        }
        table[i] = value;
    }
    return table;
}

const std::array<std::uint32_t, 256>& Table() {
    static constexpr std::array<std::uint32_t, 256> table = MakeTable();
    return table;
}

std::uint32_t Update(std::uint32_t reg, const std::uint8_t* data, std::size_t size) {
    const auto& table = Table();
    for (std::size_t i = 0; i < size; ++i) {
        reg = table[(reg ^ data[i]) & 0xFFu] ^ (reg >> 8);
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

std::int32_t CRC32::GetCrc32AndCopy(std::istream& input, std::ostream* output) {
    std::vector<char> buffer(BUFFER_SIZE);
    while (input) {
        input.read(buffer.data(), BUFFER_SIZE);
        auto got = static_cast<std::size_t>(input.gcount());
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
    if (offset > block.size() || count > block.size() - offset) {
        throw std::out_of_range("CRC32::SlurpBlock: offset and count lie outside the block");
    }
    register_ = Update(register_, block.data() + offset, count);
    totalBytesRead_ += static_cast<std::int64_t>(count);
}

std::uint32_t CRC32::ComputeCrc32(std::uint32_t W, std::uint8_t B) {
    return Table()[(W ^ B) & 0xFFu] ^ (W >> 8);
}

}  // namespace com::quennel::lumora
