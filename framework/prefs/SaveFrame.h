#pragma once
// The store's frame as it lies in the file and in the backup, little-endian:
//   0 "SAVE" | 4 "DATA" | 8 CRC-32 of the body (signed bit pattern) | 12 body length | 16 body
// Parse never throws: it reports the first check that fails, so the loader can fall back and
// the support tool can say what is wrong.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace com::quennel::lumora {

class SaveFrame {
public:
    static constexpr std::size_t HeaderSize = 16;
    static constexpr char Tag1[] = "SAVE";
    static constexpr char Tag2[] = "DATA";

    enum class Check {
        Ok,
        TooShort,        // fewer than HeaderSize bytes
        BadTag,          // the first tag is not "SAVE" or the second not "DATA"
        NegativeLength,  // the length field is below zero
        CrcMismatch,     // the CRC of the body bytes present differs from the stored one
    };

    static std::vector<std::uint8_t> Build(std::span<const std::uint8_t> body);
    static SaveFrame Parse(std::span<const std::uint8_t> bytes);

    Check check = Check::TooShort;
    std::string tag1, tag2;        // as found (raw bytes)
    std::int32_t storedCrc = 0;
    std::int32_t computedCrc = 0;  // over the body bytes present
    std::int32_t length = 0;       // as stored
    bool truncated = false;        // the file ends before `length` body bytes
    std::size_t trailingBytes = 0; // bytes after the body that the length does not cover
    std::vector<std::uint8_t> body;

    bool ok() const { return check == Check::Ok; }
    // "tag", "length", "crc" or "" for Ok: the name the support tool reports.
    static const char* CheckName(Check check);
};

}  // namespace com::quennel::lumora
