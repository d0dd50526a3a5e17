/*
 * Checks a wrapper that computes a CRC-32 over the bytes read from or written to another stream.
 * Reads can be capped by a length limit, while the direction available depends on the kind of
 * stream wrapped. The tests use "123456789", whose checksum is well known, so a byte lost,
 * repeated or read past the limit shows up in the result.
 */
#include "framework/prefs/CrcCalculatorStream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace com::quennel::lumora {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(CrcCalculatorStreamTest, ReadingPassesBytesThroughUpToTheLimit) {
    std::istringstream inner("123456789-and-more");
    CrcCalculatorStream stream(inner, 9);
    std::vector<std::uint8_t> buffer(32, 0);
    // Five bytes land at indices 2 to 6 and the next four at 7 to 10, so the text ends before
    // index 11. The third call finds the limit used up and returns 0.
    EXPECT_EQ(stream.Read(buffer, 2, 5), 5u);
    EXPECT_EQ(stream.Read(buffer, 7, 20), 4u);  // capped by what the limit leaves
    EXPECT_EQ(stream.Read(buffer, 11, 20), 0u);
    EXPECT_EQ(std::string(buffer.begin() + 2, buffer.begin() + 11), "123456789");
    EXPECT_EQ(stream.Crc32(), static_cast<std::int32_t>(0xCBF43926u));
    EXPECT_EQ(stream.TotalBytesSlurped(), 9);
    EXPECT_EQ(stream.Position(), 9);
    EXPECT_EQ(stream.Length(), 9);
    // The inner stream was not read past the limit.
    EXPECT_EQ(inner.tellg(), 9);
}

TEST(CrcCalculatorStreamTest, ReadingWithoutLimitStopsAtTheEnd) {
    std::istringstream inner("123456789");
    CrcCalculatorStream stream(inner);
    // A four-byte buffer splits the nine characters into reads of 4, 4 and 1. The next read
    // returns 0 and ends the loop.
    std::vector<std::uint8_t> buffer(4);
    std::string got;
    while (std::size_t n = stream.Read(buffer, 0, buffer.size())) got.append(buffer.begin(), buffer.begin() + static_cast<long>(n));
    EXPECT_EQ(got, "123456789");
    EXPECT_EQ(stream.Crc32(), static_cast<std::int32_t>(0xCBF43926u));
    EXPECT_EQ(stream.Read(buffer, 0, 4), 0u);
    // The length comes from the limit, so there is none to report without one.
    EXPECT_THROW(stream.Length(), std::logic_error);
}

TEST(CrcCalculatorStreamTest, WritingChecksumsThenForwards) {
    std::ostringstream inner;
    CrcCalculatorStream stream(inner);
    auto data = Bytes("xx123456789yy");
    // Takes nine bytes from index 2, leaving the x and y padding out of both the output and the
    // checksum.
    stream.Write(data, 2, 9);
    EXPECT_EQ(inner.str(), "123456789");
    EXPECT_EQ(stream.Crc32(), static_cast<std::int32_t>(0xCBF43926u));
    EXPECT_TRUE(stream.CanWrite());
    EXPECT_FALSE(stream.CanRead());
    // 10 + 4 goes past the 13 bytes available.
    EXPECT_THROW(stream.Write(data, 10, 4), std::out_of_range);
    std::vector<std::uint8_t> buffer(4);
    EXPECT_THROW(stream.Read(buffer, 0, 4), std::logic_error);
}

TEST(CrcCalculatorStreamTest, RepositioningIsRefused) {
    // A stream open in both directions makes the wrapper readable and writable, even with a limit
    // set.
    std::stringstream inner("abc");
    CrcCalculatorStream stream(inner, 3);
    EXPECT_TRUE(stream.CanRead());
    EXPECT_TRUE(stream.CanWrite());
    EXPECT_TRUE(stream.CanSeek());  // the inner string stream can, even though this one cannot
    // Moving, seeking and resizing are refused, so the checksum follows one unbroken sequence of
    // bytes.
    EXPECT_THROW(stream.Position(1), std::logic_error);
    EXPECT_THROW(stream.Seek(0, std::ios::beg), std::logic_error);
    EXPECT_THROW(stream.SetLength(1), std::logic_error);
}

}  // namespace
}  // namespace com::quennel::lumora
