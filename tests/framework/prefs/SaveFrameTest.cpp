/*
 * Checks the byte layout of a save frame and how parsing treats whole, damaged and overlong input.
 * The first test pins the exact bytes against a literal; the later ones build a frame with
 * SaveFrame::Build, mostly alter it in place, and look at what SaveFrame::Parse reports. The
 * verdict is spread over separate results: check names the failure, while truncated and
 * trailingBytes tell of a file shorter or longer than the stored length calls for.
 */
#include "framework/prefs/SaveFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/prefs/CRC32.h"

namespace com::quennel::lumora {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(SaveFrameTest, LayoutIsTagsCrcLengthBody) {
    auto frame = SaveFrame::Build(Bytes("123456789"));
    const std::vector<std::uint8_t> expected = {
        'S', 'A', 'V', 'E', 'D', 'A', 'T', 'A',
        0x26, 0x39, 0xF4, 0xCB,  // CRC 0xCBF43926, little-endian
        9, 0, 0, 0,              // length
        '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(frame, expected);

    auto parsed = SaveFrame::Parse(frame);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.body, Bytes("123456789"));
    EXPECT_EQ(parsed.storedCrc, parsed.computedCrc);
    EXPECT_FALSE(parsed.truncated);
    EXPECT_EQ(parsed.trailingBytes, 0u);
}

TEST(SaveFrameTest, EmptyBodyIsAValidFrame) {
    auto parsed = SaveFrame::Parse(SaveFrame::Build({}));
    EXPECT_TRUE(parsed.ok());
    EXPECT_TRUE(parsed.body.empty());
}

TEST(SaveFrameTest, DamagedFramesReportTheFirstFailingCheck) {
    using Bytes_ = std::vector<std::uint8_t>;
    // Overwrites the length field at offsets 12 to 15, low byte first, and leaves the CRC alone.
    // 0x7FFFFFFF becomes FF FF FF 7F.
    auto setLength = [](Bytes_& f, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) f[12 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    struct Case {
        const char* name;
        std::function<void(Bytes_&)> damage;
        SaveFrame::Check check;
        bool truncated;
    };
    // The undamaged frame has 16 header bytes and a 14-byte body. 0xFFFFFFFB reads as -5 in signed
    // 32 bits, hence NegativeLength. Cutting the file to 16 bytes keeps the length at 14 but
    // leaves no body, so the CRC fails and truncated is set as well.
    const Case cases[] = {
        {"ten bytes", [](Bytes_& f) { f.resize(10); }, SaveFrame::Check::TooShort, false},
        {"header only, length kept", [](Bytes_& f) { f.resize(16); }, SaveFrame::Check::CrcMismatch, true},
        {"first tag", [](Bytes_& f) { f[0] = 's'; }, SaveFrame::Check::BadTag, false},
        {"second tag", [](Bytes_& f) { f[7] = 'X'; }, SaveFrame::Check::BadTag, false},
        {"negative length", [&](Bytes_& f) { setLength(f, 0xFFFFFFFBu); }, SaveFrame::Check::NegativeLength, false},
        // The body is read as far as the file goes; when that part still matches the CRC the
        // frame is usable (the loader takes it), and only the truncation shows the fault.
        {"length past the end", [&](Bytes_& f) { setLength(f, 0x7FFFFFFFu); }, SaveFrame::Check::Ok, true},
        {"length past the end, body cut", [&](Bytes_& f) { setLength(f, 0x7FFFFFFFu); f.pop_back(); },
         SaveFrame::Check::CrcMismatch, true},
        {"one body byte", [](Bytes_& f) { f[20] ^= 0x01; }, SaveFrame::Check::CrcMismatch, false},
        {"one CRC byte", [](Bytes_& f) { f[9] ^= 0x80; }, SaveFrame::Check::CrcMismatch, false},
    };
    // A new frame per case keeps the damage of one from leaking into the next.
    for (const auto& c : cases) {
        auto frame = SaveFrame::Build(Bytes("{\"strPool\":{}}"));
        c.damage(frame);
        auto parsed = SaveFrame::Parse(frame);
        EXPECT_EQ(parsed.check, c.check) << c.name;
        EXPECT_EQ(parsed.truncated, c.truncated) << c.name;
    }
}

TEST(SaveFrameTest, BytesAfterTheBodyAreNotPartOfIt) {
    auto frame = SaveFrame::Build(Bytes("abc"));
    frame.push_back('!');
    auto parsed = SaveFrame::Parse(frame);
    EXPECT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.body, Bytes("abc"));
    EXPECT_EQ(parsed.trailingBytes, 1u);
}

}  // namespace
}  // namespace com::quennel::lumora
