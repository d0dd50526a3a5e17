/*
 * Checks decoding of valid and broken UTF-8, the byte position reported for each code point, and
 * encoding back to bytes.
 */
#include <gtest/gtest.h>

#include "platform/render/Utf8.h"

namespace {

using render::Utf8;

TEST(Utf8Test, DecodesTextAndReplacesBrokenBytesOneAtATime) {
    // A bad sequence costs one byte at a time: after E8 is rejected, 41 and 42 still decode as A
    // and B. The "a" after \x80 is a separate literal because the hex escape would otherwise take
    // it as another digit.
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    } cases[] = {
        {"ascii", "ab", U"ab"},
        {"chinese and kana", "谜あ", U"谜あ"},
        {"four-byte", "\xF0\xA0\x80\x80", U"\U00020000"},
        {"lone continuation",
         "\x80"
         "a",
         U"\uFFFDa"},
        {"cut short at the end", "\xE8\xB0", U"\uFFFD\uFFFD"},
        {"bad continuation", "\xE8\x41\x42", U"\uFFFDAB"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past the last plane", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8::ToUtf32(c.bytes), c.expected);
    }
}

TEST(Utf8Test, OffsetsPointAtEachCodePointAndEncodeRoundTrips) {
    std::vector<Utf8::CodePoint> cps;
    Utf8::Decode("a谜\xF0\xA0\x80\x80", cps);
    ASSERT_EQ(cps.size(), 3u);
    // Offsets and lengths count bytes: one for a, three for 谜, so the last character starts at 4.
    EXPECT_EQ(cps[1].offset, 1u);
    EXPECT_EQ(cps[1].length, 3u);
    EXPECT_EQ(cps[2].offset, 4u);
    EXPECT_EQ(cps[2].length, 4u);
    EXPECT_EQ(Utf8::Encode(U"a谜【】\U00020000"), "a谜【】\xF0\xA0\x80\x80");
}

}  // namespace
