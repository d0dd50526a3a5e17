#pragma once
// Finds the font every text of the game is drawn with. The player reads Simplified Chinese with
// Japanese kana and full-width punctuation mixed in, so the font must have all of those glyphs;
// Noto Sans CJK SC is preferred, any installed font with the glyphs will do.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace render {

class FontLocator {
public:
    struct Face {
        std::string path;
        int index = 0;  // face within a collection (.ttc)
        std::string family;
        bool operator==(const Face&) const = default;
    };

    static constexpr const char* kPreferredFamily = "Noto Sans CJK SC";
    // The Debian package that provides it, named in the failure message.
    static constexpr const char* kFontPackage = "fonts-noto-cjk";

    // Characters the game's texts cannot do without.
    static std::u32string_view RequiredGlyphs();

    // The first of `preferredFamilies` (in order) whose regular face has every glyph of
    // `required`, else any installed font that has them all. Nothing, with `error` naming what is
    // missing, when no font qualifies.
    static std::optional<Face> Find(const std::vector<std::string>& preferredFamilies,
                                    std::u32string_view required, std::string* error = nullptr);

    // The game's font; throws std::runtime_error with a message saying what to install.
    static Face Locate();

    // The glyphs of `required` that the face lacks (empty when it has them all, or all of them
    // when the file cannot be read).
    static std::u32string MissingGlyphs(const Face& face, std::u32string_view required);
};

}  // namespace render
