/*
 * Packs a body into a 16-byte header plus data and takes such bytes apart again. Build and Parse
 * share the PutInt32 and GetInt32 byte order, so a change to one side needs the same change on the
 * other. Parse fills in what it learns up to the first failed check, and the remaining fields keep
 * their defaults.
 */
#include "framework/prefs/SaveFrame.h"

#include <limits>
#include <stdexcept>

#include "framework/prefs/CRC32.h"

namespace com::quennel::lumora {
namespace {

void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    // Shifts work on the unsigned pattern: 0x12345678 goes out as 78 56 34 12 and -1 as four FF
    // bytes.
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

std::int32_t GetInt32(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t bits = 0;
    // The cast comes before the shift because a byte of 0x80 or more, promoted to int, would run
    // into the sign bit at 24. The caller makes sure that four bytes exist at `at`.
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

}  // namespace

std::vector<std::uint8_t> SaveFrame::Build(std::span<const std::uint8_t> body) {
    // The length field is a signed 32-bit number, and a larger size would come back negative.
    if (body.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("the save body is too large for its length field");
    }
    std::vector<std::uint8_t> frame;
    frame.reserve(HeaderSize + body.size());
    frame.insert(frame.end(), Tag1, Tag1 + 4);
    frame.insert(frame.end(), Tag2, Tag2 + 4);
    PutInt32(frame, CRC32::GetCrc32(body));
    PutInt32(frame, static_cast<std::int32_t>(body.size()));
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

SaveFrame SaveFrame::Parse(std::span<const std::uint8_t> bytes) {
    SaveFrame frame;
    if (bytes.size() < HeaderSize) {
        frame.check = Check::TooShort;
        return frame;
    }
    frame.tag1.assign(reinterpret_cast<const char*>(bytes.data()), 4);
    frame.tag2.assign(reinterpret_cast<const char*>(bytes.data() + 4), 4);
    frame.storedCrc = GetInt32(bytes, 8);
    frame.length = GetInt32(bytes, 12);
    if (frame.tag1 != Tag1 || frame.tag2 != Tag2) {
        frame.check = Check::BadTag;
        return frame;
    }
    if (frame.length < 0) {
        frame.check = Check::NegativeLength;
        return frame;
    }
    // With 20 bytes and a stored length of 10, available is 4, so the frame is truncated and 4
    // bytes are taken. With 30 bytes, available is 14 and 4 trailing bytes remain, which do not
    // affect the check.
    std::size_t available = bytes.size() - HeaderSize;
    auto wanted = static_cast<std::size_t>(frame.length);
    frame.truncated = wanted > available;
    std::size_t taken = frame.truncated ? available : wanted;
    frame.trailingBytes = available - taken;
    frame.body.assign(bytes.begin() + HeaderSize, bytes.begin() + static_cast<std::ptrdiff_t>(HeaderSize + taken));
    frame.computedCrc = CRC32::GetCrc32(frame.body);
    frame.check = frame.computedCrc == frame.storedCrc ? Check::Ok : Check::CrcMismatch;
    return frame;
}

const char* SaveFrame::CheckName(Check check) {
    switch (check) {
        case Check::Ok: return "";
        case Check::TooShort: return "length";
        case Check::BadTag: return "tag";
        case Check::NegativeLength: return "length";
        case Check::CrcMismatch: return "crc";
    }
    return "?";
}

}  // namespace com::quennel::lumora
