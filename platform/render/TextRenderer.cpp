/*
 * Turns text requests into cached blocks of coverage, one byte per pixel and no colour, using a
 * single open font. Get looks a request up by what shapes its pixels; a miss goes to Render, which
 * wraps the text by known advances, has SDL2_ttf draw the lines and merges them into one mask.
 * Measure stops after the wrapping and leaves the block cache alone. The list of blocks runs from
 * most to least recently used and the map points into it, so the two must change together.
 * EndFrame belongs at the end of each frame, as it advances the count by which blocks age.
 */
#include "platform/render/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/render/TextLayout.h"
#include "platform/render/Utf8.h"

namespace render {

namespace {

// Blocks not drawn for this many frames (about ten seconds) are let go even under budget.
constexpr std::uint64_t kStaleFrames = 600;

int StyleFlags(ui::FontStyle style) {
    switch (style) {
        case ui::FontStyle::Bold:
            return TTF_STYLE_BOLD;
        case ui::FontStyle::Italic:
            return TTF_STYLE_ITALIC;
        case ui::FontStyle::BoldAndItalic:
            return TTF_STYLE_BOLD | TTF_STYLE_ITALIC;
        case ui::FontStyle::Normal:
            break;
    }
    return TTF_STYLE_NORMAL;
}

}  // namespace

// What layout needs to know of one size and style, kept so that wrapping a text again does not
// have to touch the font.
struct TextRenderer::Metrics {
    int pixelSize = 0;
    int style = 0;
    int lineSkip = 0;
    int height = 0;
    std::unordered_map<char32_t, int> advances;

    // Sets the shared font to this size and style only when an advance is not known yet.
    int Advance(TextRenderer& owner, char32_t c) {
        if (auto it = advances.find(c); it != advances.end()) return it->second;
        TTF_Font* font = owner.Activate(pixelSize, style);
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy,
                               &advance) != 0) {
            // A glyph that cannot be measured counts as zero wide, and that answer is stored too,
            // so the font is not asked again.
            advance = 0;
        }
        advances.emplace(c, advance);
        return advance;
    }
};

std::size_t TextRenderer::KeyHash::Hash(const KeyView& k) {
    std::size_t h = std::hash<std::string_view>{}(k.text);
    // The same words at another size or wrap width should land elsewhere in the map; mixing in
    // shifted copies of h makes the order of the fields count as well.
    for (int v : {k.pixelSize, k.style, k.horizontal, k.wrapWidth, k.maxLines, k.spacing}) {
        h ^= std::hash<int>{}(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    }
    return h;
}

TextRenderer::TextRenderer(FontLocator::Face face, std::size_t budgetBytes)
    : face_(std::move(face)), budget_(budgetBytes) {
    if (TTF_Init() != 0)
        throw std::runtime_error(std::string("SDL2_ttf could not start: ") + TTF_GetError());
    fontSize_ = 14;
    font_.reset(TTF_OpenFontIndex(face_.path.c_str(), fontSize_, face_.index));
    if (!font_) {
        // The destructor does not run when a constructor throws, so SDL2_ttf is shut down here.
        // The message is copied first, while it still describes the failed opening.
        const std::string error = TTF_GetError();
        TTF_Quit();
        throw std::runtime_error("cannot open the font " + face_.path + " (face " +
                                 std::to_string(face_.index) + "): " + error);
    }
    // Read back from the font so that the first comparison in Activate is against its real style.
    fontStyle_ = TTF_GetFontStyle(font_.get());
}

TextRenderer::~TextRenderer() {
    cache_.clear();
    order_.clear();
    // The font has to close before TTF_Quit; left to the member's own destruction, it would close
    // after it.
    font_.reset();
    TTF_Quit();
}

// The sizes and styles share one font object, so the returned pointer has this setting only until
// the next call that asks for another.
TTF_Font* TextRenderer::Activate(int pixelSize, int style) {
    // A new size empties SDL2_ttf's glyph cache, so the font is switched only for rendering and
    // for advances not known yet, never for a text found in the cache.
    if (pixelSize != fontSize_) {
        if (TTF_SetFontSize(font_.get(), pixelSize) != 0) {
            throw std::runtime_error("cannot set the font " + face_.path + " to " +
                                     std::to_string(pixelSize) + " px: " + TTF_GetError());
        }
        // Recorded only after success: if the call above throws, fontSize_ still tells the size
        // set before.
        fontSize_ = pixelSize;
    }
    if (style != fontStyle_) {
        TTF_SetFontStyle(font_.get(), style);
        fontStyle_ = style;
    }
    return font_.get();
}

TextRenderer::Metrics& TextRenderer::Use(int pixelSize, int style) {
    auto it = std::find_if(metrics_.begin(), metrics_.end(), [&](const Metrics& m) {
        return m.pixelSize == pixelSize && m.style == style;
    });
    if (it != metrics_.end()) {
        // Moving the entry to the front keeps the list in order of use, so pop_back below drops
        // the one unused for longest. References to the other entries stay good.
        metrics_.splice(metrics_.begin(), metrics_, it);
        return metrics_.front();
    }
    if (metrics_.size() >= kMetricsKept) metrics_.pop_back();
    // Set before the new entry is added, so that a throw leaves no half-filled metrics in the
    // list.
    Activate(pixelSize, style);
    Metrics& m = metrics_.emplace_front();
    m.pixelSize = pixelSize;
    m.style = style;
    m.lineSkip = TTF_FontLineSkip(font_.get());
    m.height = TTF_FontHeight(font_.get());
    return m;
}

TTF_Font* TextRenderer::Font(int pixelSize, ui::FontStyle style) {
    Use(pixelSize, StyleFlags(style));
    // Use leaves the font alone when the metrics are already known, so it may still be set for
    // another text.
    return Activate(pixelSize, StyleFlags(style));
}

TextRenderer::Block TextRenderer::Get(const Request& r) {
    if (r.text.empty() || r.pixelSize < 1) return {};
    // This reference holds through the whole call because nothing further down calls Use, which
    // could drop the entry.
    Metrics& metrics = Use(r.pixelSize, StyleFlags(r.style));
    // At least one pixel, because the box height is divided by it below. A line skip of 30 at
    // spacing 0.9 gives 27.
    const int lineHeight =
        std::max(1, static_cast<int>(std::lround(metrics.lineSkip * r.lineSpacing)));

    // Only what changes the pixels goes into the key; the vertical alignment just moves the
    // finished block. Fractions become whole numbers so that they compare exactly: a horizontal
    // fraction of 0.5 is stored as 1, a spacing of 1.25 as 1250. A wrap width of 0 means no
    // wrapping, so unwrapped texts share a block whatever their box width.
    KeyView key{r.text,
                r.pixelSize,
                StyleFlags(r.style),
                static_cast<int>(std::lround(ui::HorizontalFraction(r.alignment) * 2)),
                r.horizontalOverflow == ui::HorizontalWrapMode::Wrap ? std::max(1, r.boxWidth) : 0,
                0,
                static_cast<int>(std::lround(r.lineSpacing * 1000))};
    // Without truncation maxLines stays 0, which Render takes as no limit. A box 100 high with
    // lines of 27 keeps 100 / 27 = 3 lines.
    if (r.verticalOverflow == ui::VerticalWrapMode::Truncate) {
        // The lines that fit the box, but always the first: a box a little short for its font
        // still shows its text.
        key.maxLines = std::max(1, r.boxHeight / lineHeight);
    }

    // The lookup uses a view of the caller's text; the string is copied only on a miss, when the
    // map needs a key of its own.
    auto found = cache_.find(key);
    Order::iterator it;
    if (found == cache_.end()) {
        order_.push_front(Render(key, metrics, lineHeight));
        it = order_.begin();
        ++rendered_;
        bytes_ += it->bytes;
        auto inserted =
            cache_.emplace(Key{std::string(key.text), key.pixelSize, key.style, key.horizontal,
                               key.wrapWidth, key.maxLines, key.spacing},
                           it);
        // The entry points back at the map's key, which is how Erase gets from the list to the
        // map.
        it->key = &inserted.first->first;
    } else {
        it = found->second;
        // Splicing moves the node without copying it, so the iterator held in the map stays valid.
        order_.splice(order_.begin(), order_, it);
        ++reused_;
    }
    Entry& e = *it;
    e.lastUsed = frame_;
    // A text of spaces alone has nothing to draw, yet its empty entry stays cached and spares the
    // next call the layout.
    if (e.mask.coverage.empty()) return {};
    Block b;
    // Borrowed from the cache: EndFrame spares it in this frame but may drop it in a later one, so
    // a caller should ask again each frame rather than keep the pointer.
    b.mask = &e.mask;
    b.width = e.mask.width;
    b.height = e.mask.height;
    // A block wider than its box gets a negative offset: 140 in a box of 100, centred, starts at
    // -20 and overhangs both sides equally.
    b.x =
        static_cast<int>(std::lround((r.boxWidth - b.width) * ui::HorizontalFraction(r.alignment)));
    b.y =
        static_cast<int>(std::lround((r.boxHeight - b.height) * ui::VerticalFraction(r.alignment)));
    return b;
}

TextRenderer::Extent TextRenderer::Measure(const Request& r) {
    Extent e;
    if (r.text.empty() || r.pixelSize < 1) return e;
    Metrics& metrics = Use(r.pixelSize, StyleFlags(r.style));
    const int lineHeight =
        std::max(1, static_cast<int>(std::lround(metrics.lineSkip * r.lineSpacing)));
    const bool wrap = r.horizontalOverflow == ui::HorizontalWrapMode::Wrap;
    auto lines =
        TextLayout::BreakLines(r.text, wrap ? std::max(1, r.boxWidth) : 0,
                               [this, &metrics](char32_t c) { return metrics.Advance(*this, c); });
    for (const auto& l : lines) e.width = std::max(e.width, l.width);
    e.lines = static_cast<int>(lines.size());
    // The last line counts with its full font height, not the line step: three lines with a step
    // of 27 and a height of 32 make 2 * 27 + 32 = 86.
    e.height = e.lines == 0 ? 0 : lineHeight * (e.lines - 1) + metrics.height;
    // One pixel of slack in each direction absorbs the rounding of sizes and advances.
    e.fits = e.width <= r.boxWidth + 1 && e.height <= r.boxHeight + 1;
    return e;
}

TextRenderer::Entry TextRenderer::Render(const KeyView& key, Metrics& metrics, int lineHeight) {
    std::vector<TextLayout::Line> lines =
        TextLayout::BreakLines(key.text, key.wrapWidth,
                               [this, &metrics](char32_t c) { return metrics.Advance(*this, c); });
    // Wrapping with known advances does not touch the font, so it must be set here before the
    // lines are drawn.
    TTF_Font* ttf = Activate(key.pixelSize, key.style);
    if (key.maxLines > 0 && lines.size() > static_cast<std::size_t>(key.maxLines))
        lines.resize(key.maxLines);

    // Each line is shaped by SDL2_ttf; the block keeps only coverage, so lines that overlap (line
    // spacing below 1) add up.
    std::vector<SurfacePtr> rendered;
    int width = 0;
    const SDL_Color white{255, 255, 255, 255};
    std::string line;
    for (const auto& l : lines) {
        line.assign(key.text.substr(l.begin, l.end - l.begin));
        SurfacePtr s;
        if (!line.empty()) {
            s.reset(TTF_RenderUTF8_Blended(ttf, line.c_str(), white));
            // The merging loop below reads coverage from the top byte of 32-bit pixels, so any
            // other format is converted first.
            if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
                s.reset(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
            }
        }
        if (s) width = std::max(width, s->w);
        // An empty line is stored as a null surface, so that the index still gives each line its
        // row and blank lines keep their height.
        rendered.push_back(std::move(s));
    }
    const int height =
        lines.empty() ? 0 : lineHeight * static_cast<int>(lines.size() - 1) + metrics.height;
    Entry entry;
    if (width <= 0 || height <= 0) return entry;

    entry.mask.width = width;
    entry.mask.height = height;
    entry.mask.coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                               0);
    const float hf = static_cast<float>(key.horizontal) * 0.5f;
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        const SDL_Surface* s = rendered[i].get();
        if (!s) continue;
        // As width is that of the widest surface, the offset is never negative and the row stays
        // inside the mask. A line of 120 in a block of 200, centred, starts at 40.
        const int ox = static_cast<int>(std::lround((width - s->w) * hf));
        const int oy = static_cast<int>(i) * lineHeight;
        for (int y = 0; y < s->h; ++y) {
            const int ty = oy + y;
            // A surface can reach below the block's last row; those rows are cut off instead of
            // written past the mask.
            if (ty < 0 || ty >= height) continue;
            // The pitch is in bytes and may include padding, so rows are stepped as bytes before
            // the cast to pixels.
            const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                              y * s->pitch);
            std::uint8_t* row =
                entry.mask.coverage.data() + static_cast<std::size_t>(ty) * width + ox;
            for (int x = 0; x < s->w; ++x) {
                const Uint32 a = src[x] >> 24;
                // Where lines overlap the sum is capped, as 200 + 100 would wrap around in a byte;
                // it becomes 255.
                if (a) row[x] = static_cast<std::uint8_t>(std::min<Uint32>(255, a + row[x]));
            }
        }
    }
    entry.bytes = entry.mask.coverage.size();
    return entry;
}

void TextRenderer::EndFrame() {
    // Both evictions come before the count moves on, so blocks used in this frame still carry the
    // current number and are spared.
    if (bytes_ > budget_) Evict(false);
    if (frame_ % 60 == 0) Evict(true);
    ++frame_;
}

void TextRenderer::Erase(Order::iterator it) {
    bytes_ -= it->bytes;
    // The map goes first, because its key is reached through the list entry.
    cache_.erase(*it->key);
    order_.erase(it);
}

void TextRenderer::Evict(bool onlyStale) {
    // The back of the order is the least recently drawn; what this frame drew is never dropped.
    while (!order_.empty()) {
        const Entry& oldest = order_.back();
        // Added on this side because frame_ - kStaleFrames would wrap around in the first 600
        // frames. A block last used in frame 100 is stale from 701 and goes at the sweep in frame
        // 720.
        const bool stale = oldest.lastUsed + kStaleFrames < frame_;
        // The list is in order of use, so the first block worth keeping ends the search. The cache
        // may stay over budget when a single frame needs more than that.
        if (onlyStale ? !stale : (bytes_ <= budget_ || oldest.lastUsed >= frame_)) break;
        Erase(std::prev(order_.end()));
    }
}

TextRenderer::Stats TextRenderer::stats() const {
    // Filled by position, so the values must keep the order of the fields in Stats.
    return {rendered_, reused_, cache_.size(), bytes_, font_ ? 1u : 0u, metrics_.size()};
}

}  // namespace render
