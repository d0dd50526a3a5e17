#include "platform/render/Raster.h"

#include <algorithm>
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

}  // namespace

void Raster::Image::Assign(int w, int h, const std::uint8_t* rgba) {
    width = w;
    height = h;
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    opaque = true;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint8_t* p = rgba + i * 4;
        const std::uint32_t a = p[3];
        if (a != 255) opaque = false;
        pixels[i] =
            (a << 24) | (Div255(p[0] * a) << 16) | (Div255(p[1] * a) << 8) | Div255(p[2] * a);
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

    // Columns are the same for every row: work them out once.
    if (!ax.exact) {
        columns_.resize(static_cast<std::size_t>(v.w));
        std::int64_t ux = ax.start;
        for (auto& c : columns_) {
            ax.At(ux, c.first, c.weight, c.next);
            ux += ax.step;
        }
    }
    line_.resize(static_cast<std::size_t>(v.w));
    std::uint32_t* line = line_.data();

    std::int64_t uy = ay.start;
    for (int y = v.y; y < v.y + v.h; ++y, uy += ay.step) {
        std::uint32_t* row = Row(y) + v.x;
        int y0, y1;
        std::uint32_t wy;
        ay.At(uy, y0, wy, y1);
        if (ay.exact) wy = 0;
        const std::uint32_t* r0 = image.pixels.data() + static_cast<std::size_t>(y0) * image.width;
        const std::uint32_t* r1 = image.pixels.data() + static_cast<std::size_t>(y1) * image.width;

        // The source row as it lands on this target row ...
        const std::uint32_t* in;
        if (ax.exact) {
            const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(ax.start >> 16);
            if (wy == 0) {
                in = r0 + first;
            } else {
                for (int x = 0; x < v.w; ++x) line[x] = Lerp(r0[first + x], r1[first + x], wy);
                in = line;
            }
        } else {
            for (int x = 0; x < v.w; ++x) {
                const Column& c = columns_[static_cast<std::size_t>(x)];
                std::uint32_t p = Lerp(r0[c.first], r0[c.next], c.weight);
                if (wy) p = Lerp(p, Lerp(r1[c.first], r1[c.next], c.weight), wy);
                line[x] = p;
            }
            in = line;
        }
        // ... then tinted and laid over what is there.
        if (copy) {
            std::memcpy(row, in, static_cast<std::size_t>(v.w) * 4);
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
    if (!ax.exact) {
        columns_.resize(static_cast<std::size_t>(v.w));
        std::int64_t ux = ax.start;
        for (auto& c : columns_) {
            ax.At(ux, c.first, c.weight, c.next);
            ux += ax.step;
        }
    }
    line_.resize(static_cast<std::size_t>(v.w));
    std::uint32_t* line = line_.data();

    std::int64_t uy = ay.start;
    for (int y = v.y; y < v.y + v.h; ++y, uy += ay.step) {
        int y0, y1;
        std::uint32_t wy;
        ay.At(uy, y0, wy, y1);
        if (ay.exact) wy = 0;
        const std::uint8_t* r0 = mask.coverage.data() + static_cast<std::size_t>(y0) * mask.width;
        const std::uint8_t* r1 = mask.coverage.data() + static_cast<std::size_t>(y1) * mask.width;
        bool any = false;
        if (ax.exact) {
            const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(ax.start >> 16);
            for (int x = 0; x < v.w; ++x) {
                const std::uint32_t c =
                    wy ? (r0[first + x] * (256 - wy) + r1[first + x] * wy) >> 8 : r0[first + x];
                any = any || c;
                line[x] = lut[c];
            }
        } else {
            for (int x = 0; x < v.w; ++x) {
                const Column& k = columns_[static_cast<std::size_t>(x)];
                const std::uint32_t top = r0[k.first] * (256 - k.weight) + r0[k.next] * k.weight;
                const std::uint32_t bottom = r1[k.first] * (256 - k.weight) + r1[k.next] * k.weight;
                const std::uint32_t c = (top * (256 - wy) + bottom * wy) >> 16;
                any = any || c;
                line[x] = lut[c];
            }
        }
        if (any) BlendRow(Row(y) + v.x, line, v.w);
    }
}

std::uint32_t Raster::Pixel(int x, int y) const { return Row(y)[x] & 0xFFFFFFu; }

}  // namespace render
