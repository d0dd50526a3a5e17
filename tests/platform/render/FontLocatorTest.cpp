/*
 * Checks the choice of a font face against the fonts installed on the machine, so the results
 * depend on those packages. Find tries the preferred families, then other fonts, and accepts a
 * face when MissingGlyphs leaves nothing of the required text.
 */
#include <gtest/gtest.h>

#include "platform/render/FontLocator.h"
#include "platform/render/Utf8.h"

namespace {

using render::FontLocator;

TEST(FontLocatorTest, TheGameGetsNotoSansCjkSimplifiedChinese) {
    const FontLocator::Face face = FontLocator::Locate();
    EXPECT_EQ(face.family, "Noto Sans CJK SC");
    EXPECT_NE(face.path.find("NotoSansCJK-Regular.ttc"), std::string::npos) << face.path;
    // A .ttc file holds several faces, so the path alone does not identify the font; the index
    // must go with it.
    EXPECT_EQ(face.index, 2);
    EXPECT_TRUE(FontLocator::MissingGlyphs(face, FontLocator::RequiredGlyphs()).empty());
}

TEST(FontLocatorTest, FallsBackToAnyFontWithTheGlyphsWhenThePreferredOnesLackThem) {
    // DejaVu Sans has Latin but no Chinese; an unknown family has nothing at all.
    FontLocator::Face dejavu{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, "DejaVu Sans"};
    EXPECT_NE(FontLocator::MissingGlyphs(dejavu, U"？【】").find(U'？'), std::u32string::npos);

    std::string error;
    // The first name matches nothing and the second lacks the Chinese glyphs, so a result has to
    // come from outside the list.
    auto face = FontLocator::Find({"No Such Family Anywhere", "DejaVu Sans"},
                                  FontLocator::RequiredGlyphs(), &error);
    ASSERT_TRUE(face.has_value()) << error;
    EXPECT_NE(face->family, "DejaVu Sans");
    EXPECT_TRUE(FontLocator::MissingGlyphs(*face, FontLocator::RequiredGlyphs()).empty())
        << face->path;
}

TEST(FontLocatorTest, FailureNamesTheGlyphsThatNoFontHas) {
    const char32_t unassigned = 0x10FFFD;  // private use, in no font
    std::string error;
    // One glyph that no font has is enough to fail the search, and the error leaves out the one
    // that was found.
    auto face = FontLocator::Find({FontLocator::kPreferredFamily},
                                  std::u32string(U"谜") + unassigned, &error);
    EXPECT_FALSE(face.has_value());
    EXPECT_NE(error.find(render::Utf8::Encode(unassigned)), std::string::npos) << error;
    EXPECT_EQ(error.find("谜"), std::string::npos) << error;
}

TEST(FontLocatorTest, AFileThatCannotBeReadLacksEveryGlyph) {
    FontLocator::Face missing{"/nonexistent/font.ttf", 0, "Nothing"};
    EXPECT_EQ(FontLocator::MissingGlyphs(missing, U"谜？"), U"谜？");
}

}  // namespace
