#pragma once
// The look of every screen in one place: colours, font sizes, spacing and the frame pictures.
// Scene builders take their values from here and lay widgets out by anchors inside the safe area
// (SafeArea.h), so a new skin changes this table and the pictures, not the builders.
//
// A frame is a named picture slot: `Theme::Frame(image, FrameSlot::Button)` shows the picture
// Resources/UI/<picture> when it exists and otherwise the slot's plain colour. `border` gives the
// picture's edge widths in pixels (left, top, right, bottom) for nine-slice drawing: corners kept,
// edges and middle stretched.

#include <array>
#include <memory>
#include <string>

#include "platform/ui/Color.h"

namespace ui {

class Button;
class Image;
class Sprite;

enum class FrameSlot {
    MessageWindow,
    Button,
    ButtonPressed,
    ButtonDisabled,
    Dialog,
    ChartNode,
    Tab,
    TabSelected,  // laid over a tab while it is the chosen one
    MuseumRow,
    NamePlate,
    NextPage,  // the mark under a page that waits for a tap; drawn whole (no border)
    Count
};

struct FrameBorder {
    float left = 0, top = 0, right = 0, bottom = 0;
};

struct Frame {
    std::string picture;  // under Resources/UI/, without extension
    Color fallback;       // drawn when the picture is absent
    FrameBorder border;   // nine-slice edges of the picture, in its pixels
    // Picture pixels per design unit: the skin is drawn at twice the design size to stay crisp
    // on a dense screen, and its rims take half their pixel size.
    float pixelsPerUnit = 1;
};

// The player's reading choices: three text sizes and a high-contrast look.
enum class TextSize { Standard, Large, ExtraLarge };
enum class Contrast { Normal, High };
// Names on the command line and in the preferences: standard, large, xlarge; normal, high.
const char* NameOf(TextSize size);
const char* NameOf(Contrast contrast);
bool ParseTextSize(const std::string& name, TextSize& out);
bool ParseContrast(const std::string& name, Contrast& out);

struct Theme {
    struct Colors {
        Color ink{0.93f, 0.89f, 0.80f, 1};        // text on dark screens
        Color darkInk{0.15f, 0.13f, 0.12f, 1};    // text on paper
        Color muted{0.55f, 0.55f, 0.60f, 1};      // conditions, notes
        Color light{0.95f, 0.95f, 0.95f, 1};      // captions on buttons
        Color accent{0.55f, 0.18f, 0.16f, 1};     // the main action, selected tab
        Color screen{0.08f, 0.09f, 0.13f, 1};     // screen backgrounds
        Color panel{0.05f, 0.05f, 0.10f, 0.92f};  // history and plates over the story
        Color dim{0, 0, 0, 0.55f};                // behind a dialog or popup
        Color answer{0.55f, 0.08f, 0.08f, 0.95f};
        Color lit{0.9f, 0.7f, 0.2f, 1};  // a menu mode that is on
        Color litAll{0.9f, 0.3f, 0.2f, 1};
        Color unlit{0.3f, 0.3f, 0.3f, 1};
        // The keyboard focus ring: a bright line inside a dark rim, so it shows on paper and on
        // night screens alike.
        Color focus{1.0f, 0.80f, 0.20f, 1};
        Color focusRim{0, 0, 0, 0.85f};
    } colors;

    struct Fonts {
        int display = 96;  // the game's name
        int heading = 48;
        int title = 40;
        int body = 30;
        int button = 30;
        int label = 26;
        int small = 22;
    } fonts;

    struct Spacing {
        float margin = 20;      // from the safe area's edges
        float gap = 12;         // between neighbours
        float menuHeight = 90;  // the story's menu bar
        float menuButtonHeight = 54;
        float buttonHeight = 80;  // a dialog's or screen's button
        float wideButton = 360;   // the title's and screens' main buttons
        float narrowButton = 200;
        float dialogWidth = 560;
        float popupWidth = 440;
        float focusRing = 4;  // the bright line's width; the rim adds half as much on each side
        float focusGap = 3;   // between a control's edge and its ring
    } spacing;

    std::array<Frame, static_cast<std::size_t>(FrameSlot::Count)> frames{{
        {"message_window", {0.05f, 0.05f, 0.10f, 0.85f}, {44, 44, 44, 44}, 2},
        {"button", {0.55f, 0.18f, 0.16f, 1}, {32, 32, 32, 32}, 2},
        {"button_pressed", {0.42f, 0.13f, 0.12f, 1}, {32, 32, 32, 32}, 2},
        {"button_disabled", {0.30f, 0.30f, 0.32f, 1}, {32, 32, 32, 32}, 2},
        {"dialog", {0.96f, 0.94f, 0.90f, 1}, {64, 64, 64, 64}, 2},
        {"chart_node", {0.14f, 0.15f, 0.20f, 1}, {28, 28, 28, 28}, 2},
        {"tab", {0.14f, 0.15f, 0.20f, 1}, {28, 28, 28, 28}, 2},
        {"tab_selected", {0.55f, 0.18f, 0.16f, 1}, {28, 28, 28, 28}, 2},
        {"museum_row", {0.93f, 0.89f, 0.80f, 1}, {28, 28, 28, 28}, 2},
        {"name_plate", {0.15f, 0.15f, 0.25f, 0.9f}, {24, 30, 24, 30}, 2},
        {"next_page", {0.95f, 0.95f, 0.95f, 1}, {0, 0, 0, 0}, 2},
    }};

    // How much larger than its set size every text is drawn (1 at the standard size). A text
    // whose enlarged lines do not fit its box steps back down, never below its set size, so a
    // screen laid out for the standard size keeps every line inside its boxes.
    float textScale = 1;

    // The standard theme with the reader's choices applied: the text scale and the spacing that
    // grows with it (button and menu heights); in high contrast near-black screens, white text, a strong accent and plain
    // frames of clear colours in place of the pictures.
    static Theme Make(TextSize size, Contrast contrast);
    static float ScaleOf(TextSize size);
    // Makes `Make(size, contrast)` the current theme: the scenes built from now on show it.
    static void Use(TextSize size, Contrast contrast);

    // The theme every builder reads. Change it before the scenes are built.
    static Theme& Current();
    static const Frame& FrameOf(FrameSlot slot);
    // The slot's picture (Resources/UI/<picture>), loaded once; nullptr when there is none.
    static std::shared_ptr<Sprite> PictureOf(FrameSlot slot);
    // Gives `image` the slot's picture, white-tinted and sliced by its border, or with none its
    // fallback colour. A button's frame brings its pressed and disabled pictures to the button
    // on the same object.
    static void ApplyFrame(Image& image, FrameSlot slot);
    // Forgets loaded pictures (a test swaps the asset root).
    static void ClearPictures();
};

}  // namespace ui
