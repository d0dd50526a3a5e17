/*
 * Splits a text into lines by a greedy walk over its code points. The text is decoded once, each
 * stretch between newlines is measured through the caller's advance, and the walk remembers the
 * latest place where a break is allowed, cutting there when the next character would pass the
 * width. The lines come back as byte ranges into the caller's text, so that text must outlive
 * their use.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>
#include <string_view>

#include "platform/render/Utf8.h"

namespace render {

namespace {

constexpr std::u32string_view kClosing =
    U"，。、．？！：；）】」』》〉〕〗〙〛｝］’”…‥ー〜～々ゝゞ・,.!?;:)]}%";
constexpr std::u32string_view kOpening = U"（【「『《〈〔〖〘〚｛［‘“([{";

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

}  // namespace

bool TextLayout::IsOpening(char32_t c) { return kOpening.find(c) != std::u32string_view::npos; }
bool TextLayout::IsClosing(char32_t c) { return kClosing.find(c) != std::u32string_view::npos; }

bool TextLayout::IsIdeographic(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF)     // CJK radicals, punctuation, kana, ideographs
           || (c >= 0xAC00 && c <= 0xD7AF)  // Hangul syllables
           || (c >= 0xF900 && c <= 0xFAFF)  // compatibility ideographs
           || (c >= 0xFE30 && c <= 0xFE4F)  // compatibility forms
           || (c >= 0xFF00 && c <= 0xFFEF)  // full-width forms
           || (c >= 0x20000 && c <= 0x3FFFF) || c == 0x2026 || c == 0x2014 || c == 0x201C ||
           c == 0x201D || c == 0x2018 || c == 0x2019;
}

std::vector<TextLayout::Line> TextLayout::BreakLines(std::string_view text, int maxWidth,
                                                     const Advance& advance) {
    std::vector<Utf8::CodePoint> cps;
    Utf8::Decode(text, cps);
    std::vector<Line> lines;

    // Paragraphs between hard breaks are wrapped one by one.
    std::size_t p = 0;
    // The loop ends after the paragraph that reaches the end of the text, so an empty text still
    // gives one empty line, and "a\n" gives two, the second empty.
    while (true) {
        std::size_t q = p;
        while (q < cps.size() && cps[q].value != U'\n') ++q;

        std::vector<int> widths(q - p);
        for (std::size_t i = p; i < q; ++i) {
            const char32_t c = cps[i].value;
            // A carriage return takes no room here and is trimmed in emit, so "\r\n" breaks just
            // as "\n" does.
            widths[i - p] = c == U'\r' ? 0 : advance(c);
        }
        auto width = [&](std::size_t a, std::size_t b) {
            int w = 0;
            for (std::size_t i = a; i < b; ++i) w += widths[i - p];
            return w;
        };
        auto byteAt = [&](std::size_t i) { return i < cps.size() ? cps[i].offset : text.size(); };
        // A break is allowed before cps[i] (p < i < q).
        auto canBreakBefore = [&](std::size_t i) {
            const char32_t prev = cps[i - 1].value;
            const char32_t cur = cps[i].value;
            // Tested before the rules below, so punctuation holds to its neighbour even next to a
            // space or an ideograph.
            if (IsClosing(cur) || IsOpening(prev)) return false;
            if (IsSpace(prev) && !IsSpace(cur)) return true;
            return IsIdeographic(prev) || IsIdeographic(cur);
        };
        auto emit = [&](std::size_t a, std::size_t b) {
            while (b > a && (IsSpace(cps[b - 1].value) || cps[b - 1].value == U'\r')) --b;
            lines.push_back({byteAt(a), b > a ? cps[b - 1].offset + cps[b - 1].length : byteAt(a),
                             width(a, b)});
        };

        std::size_t start = p;
        if (maxWidth > 0) {
            int w = 0;
            std::size_t lastBreak = start;  // the latest allowed break in the current line
            for (std::size_t i = start; i < q; ++i) {
                if (i > start && canBreakBefore(i)) lastBreak = i;
                const int cw = widths[i - p];
                // A space does not start a new line: it hangs past the edge and emit trims it.
                // Requiring i > start leaves at least one character on a line, however narrow the
                // box.
                if (i > start && w + cw > maxWidth && !IsSpace(cps[i].value)) {
                    // With advances of 10 and a width of 30, "ab cd" overflows at "c"; the latest
                    // break is before "c", so the line is "ab", 20 wide once trimmed.
                    const std::size_t at = lastBreak > start ? lastBreak : i;
                    emit(start, at);
                    start = at;
                    while (start < q && IsSpace(cps[start].value)) ++start;
                    lastBreak = start;
                    // The characters between the break and i move to the new line, so their width
                    // is counted again.
                    w = width(start, i);
                }
                w += cw;
                if (start > i) w = 0;
            }
        }
        emit(start, q);

        if (q >= cps.size()) break;
        p = q + 1;
    }
    return lines;
}

}  // namespace render
