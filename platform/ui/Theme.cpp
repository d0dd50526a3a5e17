/*
 * Builds the current theme from the reader's text size and contrast, and puts frame pictures or
 * plain colours on images. Make starts from the standard values and adjusts them, Use writes the
 * result over the one shared theme, and ApplyFrame reads that theme through FrameOf and PictureOf
 * at the moment it is called. Images already dressed keep what they got, so Use has to run before
 * the scenes are built. Loaded pictures sit in a separate cache that a theme change leaves alone.
 */
#include "platform/ui/Theme.h"

#include <cmath>
#include <iterator>
#include <map>

#include "platform/engine/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"

namespace ui {

namespace {

std::map<std::string, std::shared_ptr<Sprite>>& Pictures() {
    static std::map<std::string, std::shared_ptr<Sprite>> pictures;
    return pictures;
}

}  // namespace

const char* NameOf(TextSize size) {
    switch (size) {
        case TextSize::Standard: return "standard";
        case TextSize::Large: return "large";
        case TextSize::ExtraLarge: return "xlarge";
    }
    return "standard";
}

const char* NameOf(Contrast contrast) { return contrast == Contrast::High ? "high" : "normal"; }

// Compares against NameOf, so names are exact and case-sensitive; out keeps its old value when
// nothing matches.
bool ParseTextSize(const std::string& name, TextSize& out) {
    for (TextSize s : {TextSize::Standard, TextSize::Large, TextSize::ExtraLarge}) {
        if (name == NameOf(s)) {
            out = s;
            return true;
        }
    }
    return false;
}

bool ParseContrast(const std::string& name, Contrast& out) {
    for (Contrast c : {Contrast::Normal, Contrast::High}) {
        if (name == NameOf(c)) {
            out = c;
            return true;
        }
    }
    return false;
}

float Theme::ScaleOf(TextSize size) {
    switch (size) {
        case TextSize::Standard: return 1;
        case TextSize::Large: return 1.15f;
        case TextSize::ExtraLarge: return 1.3f;
    }
    return 1;
}

// At the large size a buttonHeight of 80 becomes 92; the fonts and widths stay as set.
Theme Theme::Make(TextSize size, Contrast contrast) {
    Theme t;
    const float s = ScaleOf(size);
    t.textScale = s;
    // The fonts keep their set sizes: every text, however its size was chosen, is grown as it is
    // shown (TextMetrics::ShownSize). The spacing around texts grows here.
    t.spacing.menuHeight *= s;
    t.spacing.menuButtonHeight *= s;
    t.spacing.buttonHeight *= s;
    if (contrast == Contrast::High) {
        const Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
        const Color accent{0.0f, 0.22f, 0.62f, 1};  // white on it reads at better than 9:1
        const Color yellow{1, 0.85f, 0, 1};
        auto& c = t.colors;
        c.ink = white;
        c.darkInk = black;
        c.muted = {0.85f, 0.85f, 0.85f, 1};
        c.light = white;
        c.accent = accent;
        c.screen = {0.02f, 0.02f, 0.02f, 1};
        c.panel = {0, 0, 0, 0.97f};
        c.dim = {0, 0, 0, 0.8f};
        c.answer = {0.45f, 0, 0, 1};
        c.lit = yellow;
        c.litAll = {1, 0.45f, 0.2f, 1};
        c.unlit = {0.45f, 0.45f, 0.45f, 1};
        c.focus = {1, 0.92f, 0, 1};
        c.focusRim = black;
        t.spacing.focusRing = 6;
        // Plain, opaque colours: a frame stands out of the screen by its own colour, not a picture.
        const Color fallbacks[] = {
            {0.04f, 0.04f, 0.04f, 0.97f},  // MessageWindow
            accent,                       // Button
            {0.0f, 0.12f, 0.40f, 1},      // ButtonPressed
            {0.35f, 0.35f, 0.35f, 1},     // ButtonDisabled
            white,                        // Dialog
            {0.22f, 0.22f, 0.22f, 1},     // ChartNode
            {0.22f, 0.22f, 0.22f, 1},     // Tab
            accent,                       // TabSelected
            white,                        // MuseumRow
            {0.22f, 0.22f, 0.22f, 1},     // NamePlate
            white,                        // NextPage
        };
        // The list is matched to FrameSlot by position, so a new slot needs its colour at the same
        // place here; the count check cannot notice a wrong order.
        static_assert(std::size(fallbacks) == static_cast<std::size_t>(FrameSlot::Count));
        for (std::size_t i = 0; i < t.frames.size(); ++i) {
            // With no picture name, PictureOf returns null and ApplyFrame falls to the colour set
            // on the next line.
            t.frames[i].picture.clear();
            t.frames[i].fallback = fallbacks[i];
        }
    }
    return t;
}

// Assigns in place, so references obtained from Current or FrameOf stay valid and show the new
// values.
void Theme::Use(TextSize size, Contrast contrast) { Current() = Make(size, contrast); }

Theme& Theme::Current() {
    static Theme theme;
    return theme;
}

const Frame& Theme::FrameOf(FrameSlot slot) {
    // at throws std::out_of_range for FrameSlot::Count, which names no frame.
    return Current().frames.at(static_cast<std::size_t>(slot));
}

std::shared_ptr<Sprite> Theme::PictureOf(FrameSlot slot) {
    const Frame& frame = FrameOf(slot);
    if (frame.picture.empty()) return nullptr;
    auto& cache = Pictures();
    // The asset root is part of the key, so a picture, or its absence, found under one root is not
    // reused under another.
    const std::string key = engine::Resources::AssetRoot().string() + "|" + frame.picture;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // An absent picture is the normal case until the art comes: asked quietly, remembered.
    std::shared_ptr<Sprite> sprite;
    const std::string name = "UI/" + frame.picture;
    if (engine::Resources::Exists(name)) {
        if (auto texture = engine::Resources::LoadTexture(name)) {
            sprite = Sprite::Create(texture);
            sprite->name(frame.picture);
            const FrameBorder& b = frame.border;
            // The sprite fits the border to its own size, so this needs the sprite made first: 64
            // and 64 on a picture 100 wide become 64 and 36.
            sprite->border({b.left, b.top, b.right, b.bottom});
        }
    }
    cache[key] = sprite;
    return sprite;
}

void Theme::ApplyFrame(Image& image, FrameSlot slot) {
    if (auto sprite = PictureOf(slot)) {
        image.sprite(std::move(sprite));
        image.type(Image::Type::Sliced);
        image.pixelsPerUnitMultiplier(FrameOf(slot).pixelsPerUnit);
        image.color(Color::white());
        // Only the normal button frame brings state pictures along, and only when its own picture
        // was found. The Selectable must already be on the object; either state picture may be
        // null.
        if (slot != FrameSlot::Button) return;
        if (auto* control = image.gameObject()->GetComponent<Selectable>()) {
            control->spriteState.pressedSprite = PictureOf(FrameSlot::ButtonPressed);
            control->spriteState.disabledSprite = PictureOf(FrameSlot::ButtonDisabled);
        }
    } else {
        image.color(FrameOf(slot).fallback);
    }
}

void Theme::ClearPictures() { Pictures().clear(); }

}  // namespace ui
