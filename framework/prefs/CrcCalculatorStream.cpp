/*
 * Passes bytes between the caller and an inner stream while feeding them to a single CRC32 object.
 * Read checksums what arrived after the inner read, Write checksums before the inner write, and
 * both add to the same total, which also serves as the position and is measured against the length
 * limit. A null in_ or out_ marks a direction the stream does not have.
 */
#include "framework/prefs/CrcCalculatorStream.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace com::quennel::lumora {
namespace {

// The first test keeps size - offset from wrapping. With size 10 and offset 8, a count of 2 passes
// and 3 throws.
void CheckRange(std::size_t size, std::size_t offset, std::size_t count) {
    if (offset > size || count > size - offset) {
        throw std::out_of_range("CrcCalculatorStream: offset and count lie outside the buffer");
    }
}

// Being noreturn, it lets Seek promise a value without a return statement.
[[noreturn]] void NotImplemented(const char* what) {
    throw std::logic_error(std::string("CrcCalculatorStream: ") + what + " is not implemented");
}

}  // namespace

// The public constructors all end here. The pointers are borrowed, so the inner stream must
// outlive this object.
CrcCalculatorStream::CrcCalculatorStream(std::istream* in, std::ostream* out, std::int64_t length)
    : in_(in), out_(out), lengthLimit_(length) {
    if (length < 0 && length != kNoLimit) {
        throw std::invalid_argument("CrcCalculatorStream: the length limit must not be negative");
    }
}

CrcCalculatorStream::CrcCalculatorStream(std::istream& inner) : CrcCalculatorStream(&inner, nullptr, kNoLimit) {}
CrcCalculatorStream::CrcCalculatorStream(std::istream& inner, std::int64_t length)
    : CrcCalculatorStream(&inner, nullptr, length) {}
CrcCalculatorStream::CrcCalculatorStream(std::ostream& inner) : CrcCalculatorStream(nullptr, &inner, kNoLimit) {}
// Both directions share one CRC and one total, so with a length given, written bytes use up the
// read allowance too.
CrcCalculatorStream::CrcCalculatorStream(std::iostream& inner) : CrcCalculatorStream(&inner, &inner, kNoLimit) {}
CrcCalculatorStream::CrcCalculatorStream(std::iostream& inner, std::int64_t length)
    : CrcCalculatorStream(&inner, &inner, length) {}

std::size_t CrcCalculatorStream::Read(std::span<std::uint8_t> buffer, std::size_t offset,
                                      std::size_t count) {
    if (!in_) throw std::logic_error("CrcCalculatorStream: the inner stream cannot be read");
    CheckRange(buffer.size(), offset, count);
    std::size_t wanted = count;
    if (lengthLimit_ != kNoLimit) {
        // With a limit of 100 and 90 bytes counted, a request for 30 becomes 10. Writes can push
        // the total past the limit; the floor of 0 keeps that negative difference from turning
        // into a huge unsigned number.
        auto left = static_cast<std::uint64_t>(std::max<std::int64_t>(0, lengthLimit_ - TotalBytesSlurped()));
        wanted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, left));
    }
    if (wanted == 0) return 0;
    in_->read(reinterpret_cast<char*>(buffer.data() + offset), static_cast<std::streamsize>(wanted));
    if (in_->bad()) throw std::runtime_error("CrcCalculatorStream: the inner stream failed while reading");
    auto got = static_cast<std::size_t>(in_->gcount());
    // A short read leaves eof/fail set; clear fail so that later reads report 0 instead of
    // refusing, while a real error (bad) was handled above.
    if (in_->eof()) in_->clear(std::ios::eofbit);
    // Covers just the bytes received, so stale data in the rest of the buffer does not affect the
    // CRC.
    crc_.SlurpBlock(buffer, offset, got);
    return got;
}

void CrcCalculatorStream::Write(std::span<const std::uint8_t> buffer, std::size_t offset,
                                std::size_t count) {
    if (!out_) throw std::logic_error("CrcCalculatorStream: the inner stream cannot be written");
    CheckRange(buffer.size(), offset, count);
    // The block is counted before it is written, so after a failed write the CRC and total already
    // include it.
    crc_.SlurpBlock(buffer, offset, count);
    out_->write(reinterpret_cast<const char*>(buffer.data() + offset), static_cast<std::streamsize>(count));
    if (!*out_) throw std::runtime_error("CrcCalculatorStream: the inner stream failed while writing");
}

bool CrcCalculatorStream::CanRead() const { return in_ != nullptr; }
bool CrcCalculatorStream::CanWrite() const { return out_ != nullptr; }

// Asking for a move of zero from the current position shifts nothing; -1 means the buffer cannot
// tell its position. The input side is asked when both exist.
bool CrcCalculatorStream::CanSeek() const {
    std::streambuf* buf = in_ ? in_->rdbuf() : out_ ? out_->rdbuf() : nullptr;
    if (!buf) return false;
    auto mode = in_ ? std::ios::in : std::ios::out;
    return buf->pubseekoff(0, std::ios::cur, mode) != std::streampos(std::streamoff(-1));
}

void CrcCalculatorStream::Flush() {
    if (out_) out_->flush();
}

// This is the cap on reading, not the amount of data: the inner stream may end sooner.
std::int64_t CrcCalculatorStream::Length() const {
    if (lengthLimit_ == kNoLimit) NotImplemented("Length without a limit");
    return lengthLimit_;
}

void CrcCalculatorStream::Position(std::int64_t) { NotImplemented("setting Position"); }
std::int64_t CrcCalculatorStream::Seek(std::int64_t, std::ios_base::seekdir) { NotImplemented("Seek"); }
void CrcCalculatorStream::SetLength(std::int64_t) { NotImplemented("SetLength"); }

}  // namespace com::quennel::lumora
