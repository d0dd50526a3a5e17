#pragma once
// A pass-through stream that keeps the CRC-32 of every byte read from or written to its inner
// stream. Reading may be capped at a length; the stream cannot be repositioned.

#include <cstddef>
#include <cstdint>
#include <ios>
#include <iostream>
#include <span>

#include "framework/prefs/CRC32.h"

namespace com::quennel::lumora {

class CrcCalculatorStream {
public:
    // Reads pass through from `inner`; with a length, never more than that many bytes in total.
    explicit CrcCalculatorStream(std::istream& inner);
    CrcCalculatorStream(std::istream& inner, std::int64_t length);
    // Writes go to `inner` after they have been checksummed.
    explicit CrcCalculatorStream(std::ostream& inner);
    explicit CrcCalculatorStream(std::iostream& inner);
    CrcCalculatorStream(std::iostream& inner, std::int64_t length);

    // Reads up to `count` bytes into buffer[offset...]; returns how many were read (0 at the end
    // or once the length is reached).
    std::size_t Read(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t count);
    void Write(std::span<const std::uint8_t> buffer, std::size_t offset, std::size_t count);

    std::int32_t Crc32() const { return crc_.Crc32Result(); }
    std::int64_t TotalBytesSlurped() const { return crc_.TotalBytesRead(); }

    bool CanRead() const;
    bool CanSeek() const;
    bool CanWrite() const;
    void Flush();

    // The length limit; std::logic_error when none was given.
    std::int64_t Length() const;
    std::int64_t Position() const { return TotalBytesSlurped(); }
    // Repositioning is not supported: each of these throws std::logic_error.
    void Position(std::int64_t value);
    std::int64_t Seek(std::int64_t offset, std::ios_base::seekdir origin);
    void SetLength(std::int64_t value);

private:
    static constexpr std::int64_t kNoLimit = -1;
    CrcCalculatorStream(std::istream* in, std::ostream* out, std::int64_t length);

    std::istream* in_;
    std::ostream* out_;
    std::int64_t lengthLimit_;
    CRC32 crc_;
};

}  // namespace com::quennel::lumora
