/*
 * Checks where text is split into lines and how wide each line is reported to be, using made-up
 * character widths so that no font is needed. Break turns the returned ranges back into strings
 * for the table of cases, and the last test reads the widths directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/TextLayout.h"

namespace {

using render::TextLayout;

// Every character ten pixels wide, so the widths below are character counts times ten.
std::vector<std::string> Break(const std::string& text, int maxWidth) {
    std::vector<std::string> out;
    for (const auto& l : TextLayout::BreakLines(text, maxWidth, [](char32_t) { return 10; })) {
        // The range is in bytes of the UTF-8 text, end exclusive, so a line of three Chinese
        // characters spans nine bytes.
        out.push_back(text.substr(l.begin, l.end - l.begin));
    }
    return out;
}

TEST(TextLayoutTest, BreaksLinesAsChineseAndLatinTextExpect) {
    // A maxWidth of 0 turns wrapping off and leaves only the hard breaks. In "一二三。四" at 30, three
    // characters would fit, but the full stop may not start a line, so 三 moves down with it.
    struct Case {
        const char* name;
        std::string text;
        int maxWidth;
        std::vector<std::string> lines;
    } cases[] = {
        {"latin at spaces", "abc def ghi", 70, {"abc def", "ghi"}},
        {"a word wider than the box", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"chinese between characters", "一二三四五", 30, {"一二三", "四五"}},
        {"closing mark takes its character along", "一二三。四", 30, {"一二", "三。四"}},
        {"full-width question mark too", "谜案推？", 30, {"谜案", "推？"}},
        {"opening bracket goes down with its word", "一二【三】", 30, {"一二", "【三】"}},
        {"chinese after latin", "Hello世界", 60, {"Hello世", "界"}},
        {"hard breaks without wrapping", "一\n二\n\n三", 0, {"一", "二", "", "三"}},
        {"hard break inside a wrapped text", "一二三四\n五", 30, {"一二三", "四", "五"}},
        {"trailing spaces dropped, leading ones after a wrap too", "ab   cd", 30, {"ab", "cd"}},
        {"carriage returns ignored", "ab\r\ncd", 0, {"ab", "cd"}},
        {"empty text", "", 100, {""}},
        {"fits exactly", "一二三", 30, {"一二三"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Break(c.text, c.maxWidth), c.lines);
    }
}

TEST(TextLayoutTest, LineWidthsAreTheAdvancesOfWhatTheLineKeeps) {
    // Three different advances show which characters were counted. "ab cd" takes 37 and the space
    // after it 5, so adding 谜 would reach 62, past the limit of 45.
    auto advance = [](char32_t c) { return c == U' ' ? 5 : (c < 0x80 ? 8 : 20); };
    auto lines = TextLayout::BreakLines("ab cd 谜案", 45, advance);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].width, 8 + 8 + 5 + 8 + 8);  // "ab cd", the space after it dropped
    EXPECT_EQ(lines[1].width, 40);                 // "谜案"
}

}  // namespace
