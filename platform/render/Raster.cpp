#include "platform/render/Raster.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace render {

namespace {

inline std::uint32_t Div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// `dst` scaled by (255 - sa) / 255 plus a premultiplied `src`, two channels per multiply. No
// branches, so the compiler turns the row loops into vector code; sa 0 and 255 come out exact.
inline std::uint32_t OverWith(std::uint32_t src, std::uint32_t ia, std::uint32_t dst) {
    std::uint32_t rb = (dst & 0xFF00FFu) * ia + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    std::uint32_t g = (dst & 0x00FF00u) * ia + 0x008000u;
    g = ((g + ((g >> 8) & 0x00FF00u)) >> 8) & 0x00FF00u;
    return 0xFF000000u | ((src & 0xFFFFFFu) + rb + g);
}

inline std::uint32_t Over(std::uint32_t src, std::uint32_t dst) {
    return OverWith(src, 255 - (src >> 24), dst);
}

#if defined(__SSE2__)
// Four pixels at a time in 16-bit lanes; every x86-64 has SSE2. (x + 128 + ((x + 128) >> 8)) >> 8
// divides by 255 exactly as Div255 does.
inline __m128i Div255x(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
// Each pixel's alpha (lane 3 of 4) copied to its four lanes.
inline __m128i AlphaLanes(__m128i px16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)),
                               _MM_SHUFFLE(3, 3, 3, 3));
}
inline __m128i Over4(__m128i src, __m128i dst) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i sLo = _mm_unpacklo_epi8(src, zero), sHi = _mm_unpackhi_epi8(src, zero);
    const __m128i dLo = _mm_unpacklo_epi8(dst, zero), dHi = _mm_unpackhi_epi8(dst, zero);
    const __m128i rLo =
        _mm_add_epi16(sLo, Div255x(_mm_mullo_epi16(dLo, _mm_sub_epi16(full, AlphaLanes(sLo)))));
    const __m128i rHi =
        _mm_add_epi16(sHi, Div255x(_mm_mullo_epi16(dHi, _mm_sub_epi16(full, AlphaLanes(sHi)))));
    return _mm_or_si128(_mm_packus_epi16(rLo, rHi), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}
inline __m128i Tint4(__m128i px, __m128i m16) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = Div255x(_mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), m16));
    const __m128i hi = Div255x(_mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), m16));
    return _mm_packus_epi16(lo, hi);
}
#endif

// a + (b - a) * w / 256 on every channel, w in 0..256.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t iw = 256 - w;
    const std::uint32_t rb = (((a & 0xFF00FFu) * iw + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const std::uint32_t ag =
        (((a >> 8) & 0xFF00FFu) * iw + ((b >> 8) & 0xFF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

#if defined(__SSE2__)
// Lerp on the four channels of two pixels in 16-bit lanes, `w` holding each pixel's weight in its
// four lanes. a * (256 - w) + b * w never exceeds 255 * 256, so it equals a * 256 + (b - a) * w
// taken modulo 2^16: one multiply instead of two, and the same bits as Lerp.
inline __m128i Lerp2(__m128i a16, __m128i b16, __m128i w) {
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_slli_epi16(a16, 8), _mm_mullo_epi16(_mm_sub_epi16(b16, a16), w)), 8);
}
inline __m128i Lerp4(__m128i a, __m128i b, __m128i wLo, __m128i wHi) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = Lerp2(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), wLo);
    const __m128i hi = Lerp2(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), wHi);
    return _mm_packus_epi16(lo, hi);
}
#endif

// One source row filtered across: each target column's two texels lerped by its weight.
void FilterAcross(std::uint32_t* out, const std::uint32_t* row, const int* first, const int* next,
                  const std::uint16_t* weight, int n) {
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= n; x += 4) {
        const __m128i a = _mm_setr_epi32(
            static_cast<int>(row[first[x]]), static_cast<int>(row[first[x + 1]]),
            static_cast<int>(row[first[x + 2]]), static_cast<int>(row[first[x + 3]]));
        const __m128i b =
            _mm_setr_epi32(static_cast<int>(row[next[x]]), static_cast<int>(row[next[x + 1]]),
                           static_cast<int>(row[next[x + 2]]), static_cast<int>(row[next[x + 3]]));
        __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weight + x));
        w = _mm_unpacklo_epi16(w, w);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         Lerp4(a, b, _mm_unpacklo_epi32(w, w), _mm_unpackhi_epi32(w, w)));
    }
#endif
    for (; x < n; ++x) out[x] = Lerp(row[first[x]], row[next[x]], weight[x]);
}

// Two rows lerped into one by a single weight.
void LerpRows(std::uint32_t* out, const std::uint32_t* a, const std::uint32_t* b, std::uint32_t w,
              int n) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i w16 = _mm_set1_epi16(static_cast<short>(w));
    for (; x + 4 <= n; x += 4) {
        const __m128i a4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i b4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), Lerp4(a4, b4, w16, w16));
    }
#endif
    for (; x < n; ++x) out[x] = Lerp(a[x], b[x], w);
}

struct Multiplier {
    std::uint32_t r, g, b, a;
    bool identity;
};

// The tint as factors on premultiplied channels: colour times alpha, alpha.
Multiplier MultiplierOf(Raster::Rgba t) {
    return {Div255(std::uint32_t{t.r} * t.a), Div255(std::uint32_t{t.g} * t.a),
            Div255(std::uint32_t{t.b} * t.a), t.a,
            t.r == 255 && t.g == 255 && t.b == 255 && t.a == 255};
}

inline std::uint32_t Apply(std::uint32_t p, const Multiplier& m) {
    return (Div255((p >> 24) * m.a) << 24) | (Div255(((p >> 16) & 0xFF) * m.r) << 16) |
           (Div255(((p >> 8) & 0xFF) * m.g) << 8) | Div255((p & 0xFF) * m.b);
}

// Premultiplied `src` over `dst`, a row at a time.
void BlendRow(std::uint32_t* dst, const std::uint32_t* src, int n) {
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= n; x += 4) {
        const __m128i s4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i d4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), Over4(s4, d4));
    }
#endif
    for (; x < n; ++x) dst[x] = Over(src[x], dst[x]);
}

void BlendRowTinted(std::uint32_t* dst, const std::uint32_t* src, int n, const Multiplier& m) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i m16 =
        _mm_setr_epi16(static_cast<short>(m.b), static_cast<short>(m.g), static_cast<short>(m.r),
                       static_cast<short>(m.a), static_cast<short>(m.b), static_cast<short>(m.g),
                       static_cast<short>(m.r), static_cast<short>(m.a));
    for (; x + 4 <= n; x += 4) {
        const __m128i s4 = Tint4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x)), m16);
        const __m128i d4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), Over4(s4, d4));
    }
#endif
    for (; x < n; ++x) dst[x] = Over(Apply(src[x], m), dst[x]);
}

void FillRowBlend(std::uint32_t* dst, int n, std::uint32_t src) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i s4 = _mm_set1_epi32(static_cast<int>(src));
    for (; x + 4 <= n; x += 4) {
        const __m128i d4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), Over4(s4, d4));
    }
#endif
    for (; x < n; ++x) dst[x] = Over(src, dst[x]);
}

std::uint32_t Premultiplied(Raster::Rgba c, std::uint32_t alpha) {
    return (alpha << 24) | (Div255(std::uint32_t{c.r} * alpha) << 16) |
           (Div255(std::uint32_t{c.g} * alpha) << 8) | Div255(std::uint32_t{c.b} * alpha);
}

// One mask row filtered across, before the division: texel * (256 - w) + next * w.
void FilterCoverageAcross(std::uint16_t* out, const std::uint8_t* row, const int* first,
                          const int* next, const std::uint16_t* weight, int n) {
    for (int x = 0; x < n; ++x) {
        const std::uint32_t w = weight[x];
        out[x] = static_cast<std::uint16_t>(row[first[x]] * (256 - w) + row[next[x]] * w);
    }
}

// Two mask rows lerped by one weight: (a * (256 - w) + b * w) >> 8, as Lerp does on a channel.
void LerpCoverage(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, std::uint32_t w,
                  int n) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i w16 = _mm_set1_epi16(static_cast<short>(w));
    for (; x + 16 <= n; x += 16) {
        const __m128i a16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i b16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        const __m128i lo = Lerp2(_mm_unpacklo_epi8(a16, zero), _mm_unpacklo_epi8(b16, zero), w16);
        const __m128i hi = Lerp2(_mm_unpackhi_epi8(a16, zero), _mm_unpackhi_epi8(b16, zero), w16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < n; ++x) out[x] = static_cast<std::uint8_t>((a[x] * (256 - w) + b[x] * w) >> 8);
}

// Two filtered mask rows lerped by one weight and divided: (top * (256 - w) + bottom * w) >> 16.
void LerpCoverageRows(std::uint8_t* out, const std::uint16_t* top, const std::uint16_t* bottom,
                      std::uint32_t w, int n) {
    int x = 0;
#if defined(__SSE2__)
    // The 32-bit products from their low and high halves: SSE2 has no 32-bit multiply.
    const __m128i iw16 = _mm_set1_epi16(static_cast<short>(256 - w));
    const __m128i w16 = _mm_set1_epi16(static_cast<short>(w));
    for (; x + 8 <= n; x += 8) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + x));
        const __m128i tl = _mm_mullo_epi16(t, iw16), th = _mm_mulhi_epu16(t, iw16);
        const __m128i bl = _mm_mullo_epi16(b, w16), bh = _mm_mulhi_epu16(b, w16);
        const __m128i lo = _mm_srli_epi32(
            _mm_add_epi32(_mm_unpacklo_epi16(tl, th), _mm_unpacklo_epi16(bl, bh)), 16);
        const __m128i hi = _mm_srli_epi32(
            _mm_add_epi32(_mm_unpackhi_epi16(tl, th), _mm_unpackhi_epi16(bl, bh)), 16);
        const __m128i c16 = _mm_packs_epi32(lo, hi);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(c16, c16));
    }
#endif
    for (; x < n; ++x) {
        out[x] = static_cast<std::uint8_t>(
            (std::uint32_t{top[x]} * (256 - w) + std::uint32_t{bottom[x]} * w) >> 16);
    }
}

// `lut`'s colour for each coverage of a row laid over `dst`. Empty coverage leaves the pixel as
// it is, so most of a block of text is skipped four pixels at a time.
void BlendCoverage(std::uint32_t* dst, const std::uint8_t* cov, int n, const std::uint32_t* lut) {
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= n; x += 4) {
        std::uint32_t c4;
        std::memcpy(&c4, cov + x, 4);
        if (c4 == 0) continue;
        const __m128i s4 =
            _mm_setr_epi32(static_cast<int>(lut[cov[x]]), static_cast<int>(lut[cov[x + 1]]),
                           static_cast<int>(lut[cov[x + 2]]), static_cast<int>(lut[cov[x + 3]]));
        const __m128i d4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), Over4(s4, d4));
    }
#endif
    for (; x < n; ++x) {
        if (cov[x]) dst[x] = Over(lut[cov[x]], dst[x]);
    }
}

// Source coordinate (16.16, texel centres) for each target column or row: sampling maps the
// centre of target pixel i onto the source span, then clamps to the span's outer texel centres.
struct Axis {
    std::int64_t start;  // for the first visible pixel
    std::int64_t step;
    std::int64_t min, max;
    bool exact;  // one texel per pixel, no filtering needed

    Axis(int srcPos, int srcLen, int dstPos, int dstLen, int firstVisible) {
        exact = srcLen == dstLen;
        step = (static_cast<std::int64_t>(srcLen) << 16) / dstLen;
        const std::int64_t rel = firstVisible - dstPos;
        start = (static_cast<std::int64_t>(srcPos) << 16) +
                ((2 * rel + 1) * srcLen << 16) / (2 * dstLen) - 32768;
        if (exact) start = (static_cast<std::int64_t>(srcPos) + rel) << 16;
        min = static_cast<std::int64_t>(srcPos) << 16;
        max = static_cast<std::int64_t>(srcPos + srcLen - 1) << 16;
    }
    // Moves the start `pixels` further along, as stepping there one pixel at a time would.
    void Skip(int pixels) {
        if (exact) {
            start += static_cast<std::int64_t>(pixels) << 16;
        } else {
            start += step * pixels;
        }
    }
    // Texel index and weight of the next one (0..256) at a coordinate.
    template <class I>
    void At(std::int64_t u, I& index, std::uint32_t& weight, I& next) const {
        const std::int64_t c = std::clamp(u, min, max);
        index = static_cast<I>(c >> 16);
        weight = static_cast<std::uint32_t>((c >> 8) & 0xFF);
        next = c >= max ? index : index + 1;
    }
};

// Where each of `n` target columns samples: the same for every row, so worked out once a drawing.
void Columns(const Axis& ax, int n, std::vector<int>& first, std::vector<int>& next,
             std::vector<std::uint16_t>& weight) {
    first.resize(static_cast<std::size_t>(n));
    next.resize(static_cast<std::size_t>(n));
    weight.resize(static_cast<std::size_t>(n));
    std::int64_t ux = ax.start;
    for (std::size_t i = 0; i < first.size(); ++i, ux += ax.step) {
        std::uint32_t w;
        ax.At(ux, first[i], w, next[i]);
        weight[i] = static_cast<std::uint16_t>(w);
    }
}

// Opaque RGBA bytes to 0xAARRGGBB: premultiplying by alpha 255 changes nothing
// (Div255(c * 255) == c), so only red and blue trade places. Says whether every alpha was 255, an
// AND over whole pixels; when one was not, what was written is wrong and must be premultiplied.
bool SwapRedBlue(std::uint32_t* out, const std::uint8_t* rgba, std::size_t n) {
    std::size_t i = 0;
    std::uint32_t all = 0xFFFFFFFFu;
    if constexpr (std::endian::native == std::endian::little) {
#if defined(__SSE2__)
        const __m128i ag = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
        const __m128i low = _mm_set1_epi32(0xFF);
        __m128i all4 = _mm_set1_epi32(-1);
        for (; i + 4 <= n; i += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + i * 4));
            all4 = _mm_and_si128(all4, p);
            const __m128i rb = _mm_or_si128(_mm_slli_epi32(_mm_and_si128(p, low), 16),
                                            _mm_and_si128(_mm_srli_epi32(p, 16), low));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_or_si128(_mm_and_si128(p, ag), rb));
        }
        all4 = _mm_and_si128(all4, _mm_shuffle_epi32(all4, _MM_SHUFFLE(1, 0, 3, 2)));
        all4 = _mm_and_si128(all4, _mm_shuffle_epi32(all4, _MM_SHUFFLE(2, 3, 0, 1)));
        all = static_cast<std::uint32_t>(_mm_cvtsi128_si32(all4));
#endif
        for (; i < n; ++i) {
            std::uint32_t p;
            std::memcpy(&p, rgba + i * 4, 4);
            all &= p;
            out[i] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
        }
        return (all >> 24) == 0xFF;
    } else {
        for (; i < n; ++i) {
            const std::uint8_t* p = rgba + i * 4;
            all &= p[3];
            out[i] = 0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        }
        return (all & 0xFF) == 0xFF;
    }
}

void Premultiply(std::uint32_t* out, const std::uint8_t* rgba, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Bytes R, G, B, A in 16-bit lanes, times (a, a, a, 255) so alpha stays itself, divided, then
    // the lanes put in B, G, R, A order: 0xAARRGGBB in memory on x86.
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    const __m128i keepAlpha = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    const auto half = [&](__m128i px16) {
        const __m128i m = _mm_or_si128(_mm_and_si128(AlphaLanes(px16), colour), keepAlpha);
        const __m128i p = Div255x(_mm_mullo_epi16(px16, m));
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, _MM_SHUFFLE(3, 0, 1, 2)),
                                   _MM_SHUFFLE(3, 0, 1, 2));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + i * 4));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out + i),
            _mm_packus_epi16(half(_mm_unpacklo_epi8(px, zero)), half(_mm_unpackhi_epi8(px, zero))));
    }
#endif
    for (; i < n; ++i) {
        const std::uint8_t* p = rgba + i * 4;
        const std::uint32_t a = p[3];
        out[i] = (a << 24) | (Div255(p[0] * a) << 16) | (Div255(p[1] * a) << 8) | Div255(p[2] * a);
    }
}

}  // namespace

void Raster::Image::Assign(int w, int h, const std::uint8_t* rgba) {
    width = w;
    height = h;
    sourceWidth = 0;
    sourceHeight = 0;
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    pixels.resize(n);
    // Almost every picture is opaque: swap a block at a time while checking its alpha, and
    // premultiply from the first block that has a translucent pixel on, so the bytes are read once.
    constexpr std::size_t kBlock = 1024;
    opaque = true;
    for (std::size_t i = 0; i < n; i += kBlock) {
        const std::size_t count = std::min(kBlock, n - i);
        if (!SwapRedBlue(pixels.data() + i, rgba + i * 4, count)) {
            opaque = false;
            Premultiply(pixels.data() + i, rgba + i * 4, n - i);
            break;
        }
    }
}

void Raster::Bind(SDL_Surface* frame) {
    if (!frame || frame->format->BytesPerPixel != 4 || frame->format->Rmask != 0x00FF0000u) {
        throw std::invalid_argument("the raster draws into 32-bit XRGB surfaces only");
    }
    pixels_ = frame->pixels;
    pitch_ = frame->pitch;
    width_ = frame->w;
    height_ = frame->h;
    clip_ = {0, 0, width_, height_};
    limit_ = clip_;
}

void Raster::Clip(const SDL_Rect* clip) {
    const SDL_Rect all{0, 0, width_, height_};
    if (!clip) {
        clip_ = all;
    } else if (!SDL_IntersectRect(clip, &all, &clip_)) {
        clip_ = {0, 0, 0, 0};
    }
}

void Raster::Limit(const SDL_Rect* limit) {
    const SDL_Rect all{0, 0, width_, height_};
    if (!limit) {
        limit_ = all;
    } else if (!SDL_IntersectRect(limit, &all, &limit_)) {
        limit_ = {0, 0, 0, 0};
    }
}

bool Raster::Visible(const SDL_Rect& target, SDL_Rect& out) const {
    return target.w > 0 && target.h > 0 && SDL_IntersectRect(&target, &clip_, &out) == SDL_TRUE;
}

void Raster::Clear(Rgba c) {
    const std::uint32_t v = Premultiplied(c, 255);
    for (int y = limit_.y; y < limit_.y + limit_.h; ++y)
        std::fill_n(Row(y) + limit_.x, limit_.w, v);
}

void Raster::FillRect(const SDL_Rect& rect, Rgba c) {
    SDL_Rect visible, v;
    if (c.a == 0 || !Visible(rect, visible) || !Limited(visible, v)) return;
    const std::uint32_t src = Premultiplied(c, c.a);
    for (int y = v.y; y < v.y + v.h; ++y) {
        std::uint32_t* row = Row(y) + v.x;
        if (c.a == 255) {
            std::fill_n(row, v.w, src);
        } else {
            FillRowBlend(row, v.w, src);
        }
    }
}

void Raster::DrawImage(const Image& image, const SDL_Rect& source, const SDL_Rect& target,
                       Rgba tint) {
    SDL_Rect src;
    const SDL_Rect bounds{0, 0, image.width, image.height};
    SDL_Rect visible, v;
    if (tint.a == 0 || !SDL_IntersectRect(&source, &bounds, &src) || !Visible(target, visible) ||
        !Limited(visible, v))
        return;
    const Multiplier m = MultiplierOf(tint);
    // Sampling starts where the clip lets the picture show, then steps to the limit's first pixel.
    Axis ax(src.x, src.w, target.x, target.w, visible.x);
    Axis ay(src.y, src.h, target.y, target.h, visible.y);
    ax.Skip(v.x - visible.x);
    ay.Skip(v.y - visible.y);
    const bool copy = m.identity && image.opaque;
    const std::size_t n = static_cast<std::size_t>(v.w);

    // Columns are the same for every row: work them out once.
    if (!ax.exact) Columns(ax, v.w, first_, next_, weight_);
    line_.resize(n);
    std::uint32_t* line = line_.data();

    // Source rows filtered across, kept while the next target rows sample them again: scaling
    // down by less than two shares one row with the target row before, scaling up both.
    int held[2] = {-1, -1};
    const auto across = [&](int sy, int keep) -> const std::uint32_t* {
        for (int k = 0; k < 2; ++k) {
            if (held[k] == sy) return across_[k].data();
        }
        const int k = held[0] == keep ? 1 : 0;
        across_[k].resize(n);
        FilterAcross(across_[k].data(),
                     image.pixels.data() + static_cast<std::size_t>(sy) * image.width,
                     first_.data(), next_.data(), weight_.data(), v.w);
        held[k] = sy;
        return across_[k].data();
    };

    std::int64_t uy = ay.start;
    for (int y = v.y; y < v.y + v.h; ++y, uy += ay.step) {
        std::uint32_t* row = Row(y) + v.x;
        int y0, y1;
        std::uint32_t wy;
        ay.At(uy, y0, wy, y1);
        if (ay.exact) wy = 0;

        // The source row as it lands on this target row ...
        const std::uint32_t *h0, *h1 = nullptr;
        if (ax.exact) {
            const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(ax.start >> 16);
            h0 = image.pixels.data() + static_cast<std::size_t>(y0) * image.width + first;
            if (wy) h1 = image.pixels.data() + static_cast<std::size_t>(y1) * image.width + first;
        } else {
            h0 = across(y0, y1);
            if (wy) h1 = across(y1, y0);
        }
        const std::uint32_t* in = h0;
        if (wy) {
            // An opaque untinted picture is filtered straight into the frame.
            std::uint32_t* out = copy ? row : line;
            LerpRows(out, h0, h1, wy, v.w);
            in = out;
        }
        // ... then tinted and laid over what is there.
        if (copy) {
            if (in != row) std::memcpy(row, in, n * 4);
        } else if (m.identity) {
            BlendRow(row, in, v.w);
        } else {
            BlendRowTinted(row, in, v.w, m);
        }
    }
}

void Raster::DrawMask(const Mask& mask, const SDL_Rect& target, Rgba color) {
    SDL_Rect visible, v;
    if (color.a == 0 || mask.width <= 0 || mask.height <= 0 || !Visible(target, visible) ||
        !Limited(visible, v))
        return;
    std::uint32_t lut[256];
    for (std::uint32_t c = 0; c < 256; ++c) lut[c] = Premultiplied(color, Div255(c * color.a));
    Axis ax(0, mask.width, target.x, target.w, visible.x);
    Axis ay(0, mask.height, target.y, target.h, visible.y);
    ax.Skip(v.x - visible.x);
    ay.Skip(v.y - visible.y);
    const std::size_t n = static_cast<std::size_t>(v.w);
    if (!ax.exact) Columns(ax, v.w, first_, next_, weight_);
    coverage_.resize(n);

    // Mask rows filtered across, kept for the next target rows as a picture's are.
    int held[2] = {-1, -1};
    const auto across = [&](int sy, int keep) -> const std::uint16_t* {
        for (int k = 0; k < 2; ++k) {
            if (held[k] == sy) return coverageAcross_[k].data();
        }
        const int k = held[0] == keep ? 1 : 0;
        coverageAcross_[k].resize(n);
        FilterCoverageAcross(coverageAcross_[k].data(),
                             mask.coverage.data() + static_cast<std::size_t>(sy) * mask.width,
                             first_.data(), next_.data(), weight_.data(), v.w);
        held[k] = sy;
        return coverageAcross_[k].data();
    };

    std::int64_t uy = ay.start;
    for (int y = v.y; y < v.y + v.h; ++y, uy += ay.step) {
        int y0, y1;
        std::uint32_t wy;
        ay.At(uy, y0, wy, y1);
        if (ay.exact) wy = 0;
        const std::uint8_t* cov = coverage_.data();
        if (ax.exact) {
            const std::size_t first = static_cast<std::size_t>(ax.start >> 16);
            const std::uint8_t* r0 =
                mask.coverage.data() + static_cast<std::size_t>(y0) * mask.width + first;
            if (wy) {
                LerpCoverage(
                    coverage_.data(), r0,
                    mask.coverage.data() + static_cast<std::size_t>(y1) * mask.width + first, wy,
                    v.w);
            } else {
                cov = r0;
            }
        } else {
            const std::uint16_t* top = across(y0, y1);
            const std::uint16_t* bottom = wy ? across(y1, y0) : top;
            LerpCoverageRows(coverage_.data(), top, bottom, wy, v.w);
        }
        BlendCoverage(Row(y) + v.x, cov, v.w, lut);
    }
}

std::uint32_t Raster::Pixel(int x, int y) const { return Row(y)[x] & 0xFFFFFFu; }

}  // namespace render
