#pragma once
// A UTF-8 text drawn inside the widget's rectangle. Layout (line breaks, alignment, line
// spacing) is the renderer's job, since only it knows the font's metrics; these are the settings.

#include <string>

#include "platform/engine/TextCatalog.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"

namespace ui {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
public:
    Text() {
        color_ = kDefaultColor;
        NoFrameCalls(this);
    }

    static constexpr Color kDefaultColor{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};

    const std::string& text() const { return text_; }
    // Set in the sources' Simplified Chinese; kept in the player's language.
    void text(std::string value) { text_ = engine::TextCatalog::Translate(std::move(value)); }
    int fontSize() const { return fontSize_; }
    void fontSize(int value) { fontSize_ = value < 1 ? 1 : value; }
    FontStyle fontStyle() const { return fontStyle_; }
    void fontStyle(FontStyle value) { fontStyle_ = value; }
    TextAnchor alignment() const { return alignment_; }
    void alignment(TextAnchor value) { alignment_ = value; }
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void horizontalOverflow(HorizontalWrapMode value) { horizontalOverflow_ = value; }
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void verticalOverflow(VerticalWrapMode value) { verticalOverflow_ = value; }
    // Multiplies the font's line height.
    float lineSpacing() const { return lineSpacing_; }
    void lineSpacing(float value) { lineSpacing_ = value; }

    GraphicKind kind() const override { return GraphicKind::Text; }

private:
    std::string text_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    float lineSpacing_ = 1.0f;
};

}  // namespace ui
