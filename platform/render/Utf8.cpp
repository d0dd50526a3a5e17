/*
 * Converts between UTF-8 bytes and code points. Decoding walks the bytes once into a list of
 * values with their offsets and lengths, and the UTF-32 conversion is built on that list; encoding
 * appends the bytes of one code point after another. Both directions put U+FFFD in place of what
 * is no valid code point, and no state is kept between calls.
 */
#include "platform/render/Utf8.h"

namespace render {

namespace {

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

void Utf8::Decode(std::string_view text, std::vector<CodePoint>& out) {
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c0 = static_cast<unsigned char>(text[i]);
        std::size_t need = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (c0 < 0x80) {
            out.push_back({c0, i, 1});
            ++i;
            continue;
        }
        if ((c0 & 0xE0) == 0xC0) {
            need = 1, cp = c0 & 0x1F, min = 0x80;
        } else if ((c0 & 0xF0) == 0xE0) {
            need = 2, cp = c0 & 0x0F, min = 0x800;
        } else if ((c0 & 0xF8) == 0xF0) {
            need = 3, cp = c0 & 0x07, min = 0x10000;
        }
        // The last byte needed sits at i + need, so a sequence cut off by the end of the text
        // fails here. A stray continuation byte or an invalid lead leaves need at 0 and fails too.
        bool ok = need > 0 && i + need < text.size();
        if (ok) {
            for (std::size_t k = 1; k <= need; ++k) {
                const auto c = static_cast<unsigned char>(text[i + k]);
                if (!Continuation(c)) {
                    ok = false;
                    break;
                }
                // Each continuation byte adds six low bits: C3 A9 starts with cp = 3 and becomes
                // (3 << 6) | 0x29 = 0xE9.
                cp = (cp << 6) | (c & 0x3F);
            }
        }
        // Overlong forms, surrogates and values past the last plane are not text.
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok) {
            out.push_back({cp, i, need + 1});
            i += need + 1;
        } else {
            // Only the lead is consumed, so a valid character right behind it survives: C3 41
            // gives U+FFFD and then 'A'.
            out.push_back({kReplacement, i, 1});
            ++i;
        }
    }
}

std::u32string Utf8::ToUtf32(std::string_view text) {
    std::vector<CodePoint> cps;
    Decode(text, cps);
    std::u32string out;
    out.reserve(cps.size());
    for (const auto& cp : cps) out.push_back(cp.value);
    return out;
}

std::string Utf8::Encode(char32_t cp) {
    std::string out;
    // Replaced before the length is chosen, so a surrogate comes out as the three bytes EF BF BD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::string Utf8::Encode(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text) out += Encode(cp);
    return out;
}

}  // namespace render
