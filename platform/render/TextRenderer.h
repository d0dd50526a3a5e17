#pragma once
// Turns texts into coverage masks with SDL2_ttf and keeps them: a text drawn again with the same
// settings costs one hash lookup, so a static screen renders no text at all. The colour is
// applied when the mask is drawn, so a colour or alpha fade re-renders nothing.
//
// The font file is opened once, as one face that every pixel size and style shares: a face of the
// CJK font holds megabytes of tables and takes milliseconds to open, so one per size would grow
// with every window size the player tries. Switching the size is cheap next to shaping a line, and
// a static screen shapes nothing. What each size needs to lay out (line metrics, advances) is kept
// for the sizes used lately, and the masks are held under a byte budget, least recently drawn
// going first.

#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/render/FontLocator.h"
#include "platform/render/Raster.h"
#include "platform/render/SdlDeleter.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextAnchor.h"

namespace render {

class TextRenderer {
public:
    // What decides the pixels of a text block; sizes in output pixels.
    struct Request {
        std::string_view text;
        int pixelSize = 14;
        ui::FontStyle style = ui::FontStyle::Normal;
        ui::TextAnchor alignment = ui::TextAnchor::UpperLeft;
        ui::HorizontalWrapMode horizontalOverflow = ui::HorizontalWrapMode::Wrap;
        ui::VerticalWrapMode verticalOverflow = ui::VerticalWrapMode::Truncate;
        float lineSpacing = 1;
        int boxWidth = 0;
        int boxHeight = 0;
    };
    // A rendered block of glyph coverage; (x, y) is its top-left corner relative to the box's.
    struct Block {
        const Raster::Mask* mask = nullptr;
        int x = 0, y = 0, width = 0, height = 0;
    };
    struct Stats {
        std::uint64_t rendered = 0;  // blocks rendered since creation
        std::uint64_t reused = 0;    // lookups answered from the cache
        std::size_t cached = 0;      // blocks held now
        std::size_t bytes = 0;       // their pixel memory
        std::size_t fonts = 0;       // fonts open
        std::size_t metrics = 0;     // (pixel size, style) pairs whose metrics are kept
    };

    // Text masks above this many bytes are dropped, least recently drawn first. A full screen of
    // text at a desktop window size is well under a megabyte.
    static constexpr std::size_t kDefaultBudget = 4u << 20;
    // Layout metrics are kept for this many (pixel size, style) pairs.
    static constexpr std::size_t kMetricsKept = 16;

    // Throws std::runtime_error when SDL2_ttf cannot start or the face does not open.
    explicit TextRenderer(FontLocator::Face face, std::size_t budgetBytes = kDefaultBudget);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The block for a text, rendered on first use; no mask for empty texts.
    Block Get(const Request& request);
    // How the text breaks at the box's width, without rendering it: the widest line, the height
    // of all lines it needs and whether they all fit the box.
    struct Extent {
        int width = 0, height = 0, lines = 0;
        bool fits = true;
    };
    Extent Measure(const Request& request);
    // Ends a frame: blocks over budget are released, oldest first; blocks unused for a long while
    // too.
    void EndFrame();
    Stats stats() const;
    const FontLocator::Face& face() const { return face_; }

    // The shared font, set to a pixel size and style.
    TTF_Font* Font(int pixelSize, ui::FontStyle style);

private:
    struct Metrics;
    template <class S>
    struct BasicKey {
        S text;
        int pixelSize;
        int style;
        int horizontal;  // 0 left, 1 centre, 2 right
        int wrapWidth;   // 0: no wrapping
        int maxLines;    // 0: no limit
        int spacing;     // line spacing in thousandths
    };
    using Key = BasicKey<std::string>;
    using KeyView = BasicKey<std::string_view>;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const Key& k) const { return Hash(View(k)); }
        std::size_t operator()(const KeyView& k) const { return Hash(k); }
        static std::size_t Hash(const KeyView& k);
    };
    struct KeyEqual {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return a.pixelSize == b.pixelSize && a.style == b.style &&
                   a.horizontal == b.horizontal && a.wrapWidth == b.wrapWidth &&
                   a.maxLines == b.maxLines && a.spacing == b.spacing &&
                   std::string_view(a.text) == std::string_view(b.text);
        }
    };
    static KeyView View(const Key& k) {
        return {k.text, k.pixelSize, k.style, k.horizontal, k.wrapWidth, k.maxLines, k.spacing};
    }
    // The cache's entries in drawing order, the most recently drawn at the front.
    struct Entry;
    using Order = std::list<Entry>;
    struct Entry {
        Raster::Mask mask;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
        const Key* key = nullptr;
    };

    // The metrics of a size and style (the shared font is set to them only to measure them).
    Metrics& Use(int pixelSize, int style);
    // The shared font, set to a size and style.
    TTF_Font* Activate(int pixelSize, int style);
    Entry Render(const KeyView& key, Metrics& metrics, int lineHeight);
    void Evict(bool onlyStale);
    void Erase(Order::iterator it);

    FontLocator::Face face_;
    std::size_t budget_;
    SdlPtr<TTF_Font> font_;
    int fontSize_ = 0;
    int fontStyle_ = 0;
    std::list<Metrics> metrics_;  // most recently used first
    Order order_;
    std::unordered_map<Key, Order::iterator, KeyHash, KeyEqual> cache_;
    std::uint64_t frame_ = 1;
    std::size_t bytes_ = 0;
    std::uint64_t rendered_ = 0;
    std::uint64_t reused_ = 0;
};

}  // namespace render
