#pragma once
// Breaks a UTF-8 text into lines for a box width. "\n" always breaks. Chinese and Japanese may
// break between any two characters, other scripts at spaces (a word wider than the box breaks
// between letters). A line never starts with closing punctuation ("，", "。", "？", "）", "】" ...)
// nor ends with opening punctuation ("（", "【", "“" ...), so wrapped Chinese reads as typeset.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace render {

class TextLayout {
public:
    struct Line {
        std::size_t begin = 0;  // byte range of the text, without the break and trailing spaces
        std::size_t end = 0;
        int width = 0;  // pixels, the sum of the advances
        bool operator==(const Line&) const = default;
    };
    // Pixel advance of one code point in the font being laid out.
    using Advance = std::function<int(char32_t)>;

    // `maxWidth` <= 0: no wrapping, only "\n" breaks.
    static std::vector<Line> BreakLines(std::string_view text, int maxWidth,
                                        const Advance& advance);

    // Characters after which (opening) or before which (closing) no line may break.
    static bool IsOpening(char32_t c);
    static bool IsClosing(char32_t c);
    // Scripts written without spaces, breakable between any two characters.
    static bool IsIdeographic(char32_t c);
};

}  // namespace render
