/*
 * Checks the CRC-32 code against known values and against a slow bitwise version written here.
 * Data goes in as whole arrays, pieces, single table steps or streams, and the results must agree.
 * An object keeps a running register and byte count between calls, so the tests create a new one
 * wherever a checksum has to start afresh.
 */
#include "framework/prefs/CRC32.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace com::quennel::lumora {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Repeatable test data. The shifted term keeps the bytes from simply repeating every 256
// positions: index 0 gives 7, while index 256 gives 7 ^ 8 = 15.
std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>((i * 131 + 7) ^ (i >> 5));
    return data;
}

TEST(CRC32Test, KnownValues) {
    struct Case {
        std::string text;
        std::uint32_t crc;
    };
    const Case cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CRC32::GetCrc32(Bytes(c.text)), static_cast<std::int32_t>(c.crc)) << c.text;
    }
    // The check value has its top bit set: the signed form is its bit pattern, not a clamp.
    EXPECT_LT(CRC32::GetCrc32(Bytes("123456789")), 0);
}

// Bit by bit, straight from the polynomial: no tables to share a mistake with.
std::uint32_t ReferenceCrc(const std::uint8_t* data, std::size_t size) {
    // The register starts with its bits set and is inverted at the end, so empty input gives 0, as
    // in the table of known values.
    std::uint32_t reg = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        reg ^= data[i];
        // Takes the lowest bit first, which is why the polynomial is in reflected form and the
        // register shifts right.
        for (int bit = 0; bit < 8; ++bit) reg = (reg & 1u) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
    }
    return ~reg;
}

TEST(CRC32Test, MatchesTheBitwiseDefinitionAtEveryLengthAndAlignment) {
    auto data = Pattern(100);
    // Nine starting offsets cover each position within an 8-byte word and the start of the next.
    // Sizes begin at 0, so short heads and tails are covered as well.
    for (std::size_t offset = 0; offset < 9; ++offset) {
        for (std::size_t size = 0; offset + size <= 60; ++size) {
            CRC32 crc;
            crc.SlurpBlock(data, offset, size);
            ASSERT_EQ(static_cast<std::uint32_t>(crc.Crc32Result()), ReferenceCrc(data.data() + offset, size))
                << "offset " << offset << " size " << size;
        }
    }
}

TEST(CRC32Test, PiecewiseSlurpingMatchesTheWholeArray) {
    auto data = Pattern(1000);
    CRC32 crc;
    // The pieces of 1, 499, 0 and 500 bytes add up to 1000. The empty one must leave the register
    // as it is.
    crc.SlurpBlock(data, 0, 1);
    crc.SlurpBlock(data, 1, 499);
    crc.SlurpBlock(data, 500, 0);
    crc.SlurpBlock(data, 500, 500);
    EXPECT_EQ(crc.Crc32Result(), CRC32::GetCrc32(data));
    EXPECT_EQ(crc.TotalBytesRead(), 1000);
    // 900 + 101 is one past the end. An offset of 1001 is refused even for an empty block.
    EXPECT_THROW(crc.SlurpBlock(data, 900, 101), std::out_of_range);
    EXPECT_THROW(crc.SlurpBlock(data, 1001, 0), std::out_of_range);
    EXPECT_EQ(crc.TotalBytesRead(), 1000);  // a refused block changes nothing
}

TEST(CRC32Test, TableStepIsTheRegisterUpdate) {
    // Stepping the register by hand over "123456789" must give the check value.
    std::uint32_t reg = 0xFFFFFFFFu;
    // The step function does no inversion itself, so the caller supplies the starting value and
    // complements the result.
    for (char c : std::string("123456789")) reg = CRC32::ComputeCrc32(reg, static_cast<std::uint8_t>(c));
    EXPECT_EQ(~reg, 0xCBF43926u);
}

TEST(CRC32Test, StreamFormsReadEverythingAcrossBlockBoundaries) {
    // The sizes surround the buffer boundary: empty, one byte, one less, exact, one more, and
    // three full blocks with 17 bytes left over.
    for (std::size_t size : {0, 1, CRC32::BUFFER_SIZE - 1, CRC32::BUFFER_SIZE, CRC32::BUFFER_SIZE + 1, 3 * CRC32::BUFFER_SIZE + 17}) {
        auto data = Pattern(size);
        std::string text(data.begin(), data.end());

        std::istringstream in(text);
        CRC32 reader;
        EXPECT_EQ(reader.GetCrc32(in), CRC32::GetCrc32(data)) << size;
        EXPECT_EQ(reader.TotalBytesRead(), static_cast<std::int64_t>(size));

        // Needs a new stream and a new object, because the first pass used up its stream and
        // advanced its register.
        std::istringstream in2(text);
        std::ostringstream copy;
        CRC32 copier;
        EXPECT_EQ(copier.GetCrc32AndCopy(in2, &copy), CRC32::GetCrc32(data)) << size;
        EXPECT_EQ(copy.str(), text) << size;
    }
}

TEST(CRC32Test, StreamFormContinuesTheRunningRegister) {
    auto data = Bytes("123456789");
    CRC32 crc;
    // "1234" goes in as a block and "56789" as a stream. The full check value appears only if the
    // stream call carries on from the existing register.
    crc.SlurpBlock(data, 0, 4);
    std::istringstream rest("56789");
    EXPECT_EQ(crc.GetCrc32(rest), static_cast<std::int32_t>(0xCBF43926u));
}

}  // namespace
}  // namespace com::quennel::lumora
