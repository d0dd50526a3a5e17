#pragma once
// How much room a text takes in its box, for layout checks (the headless driver's check-layout,
// the layout tests). The renderer knows the font and installs the real measure when it starts;
// without one (no drawing at all) an estimate stands in: a Chinese character one em wide, other
// characters half that, lines 1.3 em apart.

#include <functional>
#include <string_view>

#include "platform/ui/Rect.h"

namespace ui {

class Text;

struct TextExtent {
    float width = 0;   // the widest line
    float height = 0;  // all lines the text needs, as laid out at the box's width
    int lines = 0;
    bool fits = true;  // every line shows: none is cut by the box's height or width
};

class TextMetrics {
public:
    // `text` set in the font settings of `style` at `fontSize`, in a box of design units.
    using Measure = std::function<TextExtent(const Text& style, int fontSize,
                                             std::string_view text, float boxWidth,
                                             float boxHeight)>;
    // Empty: back to the estimate.
    static void Install(Measure measure);
    static bool installed();

    // The size the text is drawn at in a box of this size: its set size grown by the theme's
    // text scale, stepped back down (not below the set size) until its lines fit the box.
    static int ShownSize(const Text& text, float boxWidth, float boxHeight);

    // Measured at the size it is shown at (ShownSize).
    static TextExtent Of(const Text& text, float boxWidth, float boxHeight);
    static TextExtent Of(const Text& style, std::string_view text, float boxWidth, float boxHeight);
    // Where the text's lines land in `box` (its alignment applied), cut to the box.
    static Rect InkRect(const Text& text, const Rect& box);
    // The lines holding the first `fragment` of the text (a band as wide as the ink), or the whole
    // ink when the fragment is not in it. A long scrolling text is read a few lines at a time.
    static Rect FragmentRect(const Text& text, const Rect& box, std::string_view fragment);
};

}  // namespace ui
