/*
 * Compares two UTF-8 strings without regard to case, decoding as it goes instead of building
 * folded copies. Compare takes one code point at a time from each side through Next and Upper and
 * stops at the first difference. The ordering and Equals both use its result, so they agree on
 * which keys are the same.
 */
#include "framework/prefs/OrdinalIgnoreCaseLess.h"

#include <cstddef>
#include <cstdint>

namespace com::quennel::lumora {
namespace {

// Invalid bytes get values above every code point so they never equal a real character.
constexpr char32_t kRawByteBase = 0x110000;

// Needs i < s.size() and moves i by at least one, which guarantees that Compare ends. A malformed
// sequence uses up one byte, so decoding resumes at the very next one.
char32_t Next(std::string_view s, std::size_t& i) {
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // Stray continuation bytes and leads that cannot start a valid sequence get 0, as does ASCII,
    // already handled above.
    int extra = (b0 >= 0xF0 && b0 <= 0xF4) ? 3 : (b0 >= 0xE0 && b0 <= 0xEF) ? 2 : (b0 >= 0xC2 && b0 <= 0xDF) ? 1 : 0;
    if (extra == 0 || s.size() - i <= static_cast<std::size_t>(extra)) {
        ++i;
        return kRawByteBase + b0;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. C3 A9
    // gives 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t cp = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kRawByteBase + b0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms and surrogates are not characters either.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kRawByteBase + b0;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Code points without a mapping come back unchanged, including the raw-byte values, which lie
// above every range here.
char32_t Upper(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
    if (c < 0x100) {
        // 0xF7 is the division sign; subtracting 0x20 would make it equal to the multiplication
        // sign.
        if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
        if (c == 0xFF) return 0x178;
        if (c == 0xB5) return 0x39C;
        return c;
    }
    if (c < 0x180) {
        if (c == 0x131) return 'I';
        if (c == 0x17F) return 'S';
        bool odd = c & 1;
        // Upper case is the even member of a pair here but the odd one in the next ranges: 0x101
        // gives 0x100, while 0x13A gives 0x139.
        if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return odd ? c - 1 : c;
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return odd ? c : c - 1;
        return c;
    }
    if (c >= 0x3AC && c <= 0x3CE) {
        if (c == 0x3AC) return 0x386;
        if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
        // Final sigma must be caught before the range below, so that it folds to the same capital
        // as 0x3C3.
        if (c == 0x3C2) return 0x3A3;
        if (c >= 0x3B1 && c <= 0x3CB) return c - 0x20;
        if (c == 0x3CC) return 0x38C;
        if (c >= 0x3CD) return c - 0x3F;
        return c;
    }
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
    return c;
}

int Compare(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[j]);
        char32_t ua, ub;
        if (ca < 0x80 && cb < 0x80) {  // the usual key: plain ASCII
            ++i;
            ++j;
            ua = (ca >= 'a' && ca <= 'z') ? ca - 0x20 : ca;
            ub = (cb >= 'a' && cb <= 'z') ? cb - 0x20 : cb;
        } else {
            ua = Upper(Next(a, i));
            ub = Upper(Next(b, j));
        }
        if (ua != ub) return ua < ub ? -1 : 1;
    }
    // With a common prefix the longer string sorts later: "ab" comes before "abc".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

bool OrdinalIgnoreCaseLess::operator()(std::string_view a, std::string_view b) const {
    return Compare(a, b) < 0;
}

bool OrdinalIgnoreCaseLess::Equals(std::string_view a, std::string_view b) { return Compare(a, b) == 0; }

}  // namespace com::quennel::lumora
