/*
 * Measures text for layout: Of settles the drawn size through ShownSize, then measures at that
 * size with the installed measure or, without one, a per-character estimate. ShownSize has to try
 * several sizes, so it goes straight to MeasureAt rather than to Of, which would call back into
 * it. Install must raise the generation count along with the measure, because the remembered sizes
 * are keyed by it.
 */
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"

namespace ui {

namespace {

TextMetrics::Measure& Installed() {
    static TextMetrics::Measure measure;
    return measure;
}

// Counts installs, so sizes found with one measure are not reused with another.
unsigned& Generation() {
    static unsigned generation = 0;
    return generation;
}

// Width of one code point in ems: ideographs and full-width forms one, everything else half.
float Ems(char32_t c) { return c >= 0x2E80 ? 1.0f : 0.5f; }

// Walks the UTF-8 bytes once, summing character widths into the current line and closing it at a
// newline or, when wrapping, at the box edge. Breaks may fall between any two characters, not just
// at spaces.
TextExtent Estimate(const Text& text, int fontSize, std::string_view s, float boxWidth,
                    float boxHeight) {
    const float size = static_cast<float>(fontSize);
    const float lineHeight = size * 1.3f * text.lineSpacing();
    const bool wrap = text.horizontalOverflow() == HorizontalWrapMode::Wrap;
    TextExtent e;
    float line = 0;
    auto endLine = [&] {
        e.width = std::max(e.width, line);
        ++e.lines;
        line = 0;
    };
    for (std::size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length; the masks below drop its length bits, and each
        // continuation byte then adds six bits.
        int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < n && i + k < s.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += static_cast<std::size_t>(n);
        if (c == '\n') {
            endLine();
            continue;
        }
        float w = Ems(c) * size;
        // An empty line takes its character however narrow the box, so wrapping never makes a
        // blank line. Half a unit of slack absorbs rounding.
        if (wrap && line > 0 && line + w > boxWidth + 0.5f) endLine();
        line += w;
    }
    endLine();
    // Two lines at size 20 with spacing 1 take 26 + 23 = 49 units: a line step for all but the
    // last, which takes its own height.
    e.height = lineHeight * static_cast<float>(e.lines - 1) + size * 1.15f;
    e.fits = e.width <= boxWidth + 1 && e.height <= boxHeight + 1;
    return e;
}

}  // namespace

void TextMetrics::Install(Measure measure) {
    Installed() = std::move(measure);
    ++Generation();
}
bool TextMetrics::installed() { return static_cast<bool>(Installed()); }

namespace {

TextExtent MeasureAt(const Text& style, int size, std::string_view text, float boxWidth,
                     float boxHeight) {
    if (text.empty()) return {};
    if (const auto& m = Installed()) return m(style, size, text, boxWidth, boxHeight);
    return Estimate(style, size, text, boxWidth, boxHeight);
}

}  // namespace

int TextMetrics::ShownSize(const Text& text, float boxWidth, float boxHeight) {
    const int base = text.fontSize();
    const float scale = Theme::Current().textScale;
    if (scale <= 1 || text.text().empty()) return base;
    // Painted every frame: the answer for a text in its box is remembered.
    struct Key {
        std::string text;
        int base;
        float scale, width, height, spacing;
        int style, wrap;
        unsigned generation;
        bool operator<(const Key& o) const {
            return std::tie(text, base, scale, width, height, spacing, style, wrap, generation) <
                   std::tie(o.text, o.base, o.scale, o.width, o.height, o.spacing, o.style, o.wrap,
                            o.generation);
        }
    };
    static std::map<Key, int> known;
    Key key{text.text(),
            base,
            scale,
            boxWidth,
            boxHeight,
            text.lineSpacing(),
            static_cast<int>(text.fontStyle()),
            static_cast<int>(text.horizontalOverflow()),
            Generation()};
    if (auto it = known.find(key); it != known.end()) return it->second;
    // With base 30 and scale 1.3 the trial sizes run 39, 38 and so on; 30 is returned without
    // measuring, so the loop ends even if nothing fits.
    int size = std::max(base, static_cast<int>(std::lround(static_cast<float>(base) * scale)));
    while (size > base && !MeasureAt(text, size, text.text(), boxWidth, boxHeight).fits) --size;
    if (known.size() > 4096) known.clear();
    known.emplace(std::move(key), size);
    return size;
}

TextExtent TextMetrics::Of(const Text& text, float boxWidth, float boxHeight) {
    return Of(text, text.text(), boxWidth, boxHeight);
}

TextExtent TextMetrics::Of(const Text& style, std::string_view text, float boxWidth,
                           float boxHeight) {
    // The size comes from the style's own full text, so a fragment or a lone letter is measured at
    // the size the whole is drawn at.
    return MeasureAt(style, ShownSize(style, boxWidth, boxHeight), text, boxWidth, boxHeight);
}

Rect TextMetrics::FragmentRect(const Text& text, const Rect& box, std::string_view fragment) {
    const Rect ink = InkRect(text, box);
    const std::string& all = text.text();
    const std::size_t at = fragment.empty() ? std::string::npos : all.find(fragment);
    const TextExtent whole = Of(text, box.width, box.height);
    // Past this point there are at least two lines, so the division below has a divisor of 1 or
    // more.
    if (at == std::string::npos || whole.lines <= 1) return ink;
    // Line k of the text lies at ink.y + k * lineHeight; the fragment runs from the line where the
    // text before it ends to the last line of the text up to its end.
    const float fontHeight = Of(text, "A", box.width, box.height).height;
    const float lineHeight = (whole.height - fontHeight) / static_cast<float>(whole.lines - 1);
    // When the text before the fragment fills two lines, the fragment is taken to start on the
    // second, index 1, hence the minus one further down.
    const int before =
        at == 0 ? 0 : Of(text, std::string_view(all).substr(0, at), box.width, box.height).lines;
    const int upToEnd =
        Of(text, std::string_view(all).substr(0, at + fragment.size()), box.width, box.height)
            .lines;
    const float top = ink.y + static_cast<float>(std::max(0, before - 1)) * lineHeight;
    const float bottom =
        ink.y + static_cast<float>(std::max(0, upToEnd - 1)) * lineHeight + fontHeight;
    return Rect::MinMax(ink.xMin(), top, ink.xMax(), std::max(top, bottom));
}

Rect TextMetrics::InkRect(const Text& text, const Rect& box) {
    TextExtent e = Of(text, box.width, box.height);
    const float w = std::min(e.width, box.width), h = std::min(e.height, box.height);
    // Centred ink 40 wide in a box of 100 starts 30 in: the fraction shares out the spare 60.
    const float x = box.x + (box.width - w) * HorizontalFraction(text.alignment());
    const float y = box.y + (box.height - h) * VerticalFraction(text.alignment());
    return {x, y, w, h};
}

}  // namespace ui
