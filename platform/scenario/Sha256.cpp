/*
 * Hashes a byte stream in blocks of 64 bytes. Update tops up the block left over from the call
 * before, compresses whole blocks straight from the caller's memory and stores the remainder.
 * FinalHex sends the padding through Update too, then writes the state as hex and resets it.
 * Compress picks between a plain C++ routine and one with x86-64 SHA instructions, by a flag fixed
 * at construction; both leave the same state.
 */
#include "platform/scenario/Sha256.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace scenario {
namespace {

constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::array<std::uint32_t, 8> kInitial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void CompressPortable(std::uint32_t* state, const std::uint8_t* p, std::size_t count) {
    for (; count > 0; --count, p += 64) {
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            // Message words are big-endian, so they are built byte by byte whatever the host's
            // order: bytes 61 62 63 80 (hex) give 0x61626380.
            w[i] = static_cast<std::uint32_t>(p[i * 4]) << 24 |
                   static_cast<std::uint32_t>(p[i * 4 + 1]) << 16 |
                   static_cast<std::uint32_t>(p[i * 4 + 2]) << 8 | p[i * 4 + 3];
        }
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) +
                                     ((e & f) ^ (~e & g)) + kRound[i] + w[i];
            const std::uint32_t t2 =
                (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

#if defined(__x86_64__)
// The SHA extensions keep the state as the two halves ABEF and CDGH and run two rounds an
// instruction; the message schedule advances four words at a time.
__attribute__((target("sha,sse4.1,ssse3"))) void CompressSha(std::uint32_t* state,
                                                             const std::uint8_t* p,
                                                             std::size_t count) {
    // Reverses the bytes inside each 32-bit lane, the vector form of the big-endian load in
    // CompressPortable.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    // The names list lanes from high to low. Swapping neighbours in one vector and reversing the
    // other lets the next two lines join their upper and lower halves into abef and cdgh.
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    for (; count > 0; --count, p += 64) {
        const __m128i abefSaved = abef;
        const __m128i cdghSaved = cdgh;
        __m128i m[4];
        for (int group = 0; group < 16; ++group) {
            // `m` is a ring of the last 16 schedule words. From group 4 on, `current` still has
            // the words from 16 places back and is overwritten with the new four: group 5 replaces
            // words 4 to 7 with 20 to 23.
            __m128i& current = m[group % 4];
            if (group < 4) {
                current = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + group * 16)), byteSwap);
            } else {
                const __m128i& previous = m[(group + 3) % 4];
                const __m128i& before = m[(group + 2) % 4];
                // The same sum as the portable schedule: msg1 adds s0 to w[i - 16], the alignr
                // picks w[i - 7] across two vectors, and msg2 adds s1, which for the upper two
                // lanes depends on the lower two just made.
                __m128i next = _mm_sha256msg1_epu32(current, m[(group + 1) % 4]);
                next = _mm_add_epi32(next, _mm_alignr_epi8(previous, before, 4));
                current = _mm_sha256msg2_epu32(next, previous);
            }
            __m128i wk = _mm_add_epi32(
                current, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRound + group * 4)));
            // Each instruction returns the new ABEF after two rounds, while the old ABEF serves as
            // the new CDGH. The variables therefore swap roles after the first call and are back
            // in place after the second, which needs wk's upper two words moved down.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
            wk = _mm_shuffle_epi32(wk, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, wk);
        }
        abef = _mm_add_epi32(abef, abefSaved);
        cdgh = _mm_add_epi32(cdgh, cdghSaved);
    }
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    dcba = _mm_blend_epi16(feba, dchg, 0xF0);
    hgfe = _mm_alignr_epi8(dchg, feba, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), hgfe);
}

// Asked of CPUID itself: not every compiler's __builtin_cpu_supports knows the SHA extensions.
bool HasShaInstructions() {
    static const bool has = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
        // Taken from leaf 1 before the leaf 7 call overwrites `c`.
        const bool ssse3 = (c & bit_SSSE3) != 0, sse41 = (c & bit_SSE4_1) != 0;
        if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
        return ssse3 && sse41 && (b & bit_SHA) != 0;
    }();
    return has;
}
#else
bool HasShaInstructions() { return false; }
#endif

}  // namespace

Sha256::Sha256(bool portable) : state_(kInitial), accelerated_(!portable && HasShaInstructions()) {}

bool Sha256::Accelerated() { return HasShaInstructions(); }

void Sha256::Compress(const std::uint8_t* blocks, std::size_t count) {
#if defined(__x86_64__)
    if (accelerated_) {
        CompressSha(state_.data(), blocks, count);
        return;
    }
#endif
    CompressPortable(state_.data(), blocks, count);
}

void Sha256::Update(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    total_ += size;
    // Between calls `pendingSize_` stays below 64. With 10 bytes waiting, an Update of 150 takes
    // 54 to fill the block, compresses one more block directly and keeps 32.
    if (pendingSize_ > 0) {
        const std::size_t take = std::min(size, pending_.size() - pendingSize_);
        std::memcpy(pending_.data() + pendingSize_, p, take);
        pendingSize_ += take;
        p += take;
        size -= take;
        if (pendingSize_ < pending_.size()) return;
        Compress(pending_.data(), 1);
        pendingSize_ = 0;
    }
    if (size >= 64) {
        Compress(p, size / 64);
        p += size / 64 * 64;
        size %= 64;
    }
    if (size > 0) {
        std::memcpy(pending_.data(), p, size);
        pendingSize_ = size;
    }
}

std::string Sha256::FinalHex() {
    // Taken before the Update below, which adds the padding to `total_`; the length written must
    // be that of the message alone.
    const std::uint64_t bits = total_ * 8;
    std::uint8_t tail[72] = {0x80};
    // Pads to 56 modulo 64, leaving 8 bytes for the length. With 10 bytes waiting that is 46; with
    // 60 the length no longer fits, so it is 60 and a second block follows. The largest case, 56
    // waiting, gives 64 plus 8 and fills `tail` exactly.
    const std::size_t padding = (pendingSize_ < 56 ? 56 : 120) - pendingSize_;
    for (int i = 0; i < 8; ++i) tail[padding + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    Update(tail, padding + 8);
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(64);
    for (std::uint32_t word : state_) {
        for (int shift = 28; shift >= 0; shift -= 4) out.push_back(digits[(word >> shift) & 15]);
    }
    // Back to the start values, so the object can digest another message.
    state_ = kInitial;
    total_ = 0;
    pendingSize_ = 0;
    return out;
}

std::string Sha256::Hex(std::string_view bytes) {
    Sha256 digest;
    digest.Update(bytes.data(), bytes.size());
    return digest.FinalHex();
}

std::optional<std::string> Sha256::FileHex(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    auto hex = DescriptorHex(fd);
    ::close(fd);
    return hex;
}

std::optional<std::string> Sha256::DescriptorHex(int fd, const std::atomic<bool>* stop) {
    Sha256 digest;
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        if (stop && stop->load(std::memory_order_relaxed)) return std::nullopt;
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            // A read interrupted by a signal is tried again; another error gives nothing, so the
            // digest of a part is not returned as that of the whole.
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        digest.Update(buffer.data(), static_cast<std::size_t>(n));
    }
    return digest.FinalHex();
}

}  // namespace scenario
