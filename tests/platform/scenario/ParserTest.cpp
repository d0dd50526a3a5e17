/*
 * Parses short scripts held in strings and checks the statements, labels, errors and hashes that
 * come back. The file name passed in is only a tag carried into statements and error texts. Labels
 * are not statements: they point into the statement list by index, so many expectations depend on
 * which source lines produce a statement and which do not. The hash tests pin down which edits to
 * a script leave a label's hash as it was.
 */
#include "platform/scenario/Parser.h"

#include <gtest/gtest.h>

namespace scenario {
namespace {

// Starts with a UTF-8 byte order mark and mixes CRLF with LF endings, neither of which may reach
// the parsed text. The eleven lines give seven statements: the comment, the label and the blank
// line give none, and the two choice lines share one.
const char* kScript =
    "\xEF\xBB\xBF# 序章\r\n"
    "@param 线索 = 0\r\n"
    "@bg 书房 fade=0.5\n"
    "旁白的一行。[l]接着说。\n"
    "【林警官】\"你来了。\"\n"
    "*分岔\n"
    "? 调查书房 -> *书房 if 线索 >= 1\n"
    "? 离开 -> 离开\n"
    "\n"
    "@send ChapterStart 5 wait=true\n"
    "\\@不是命令\n";

TEST(ParserTest, ReadsEveryKindOfLineIntoItsNode) {
    auto r = Parser::Parse("demo.txt", kScript);
    ASSERT_TRUE(r.errors.empty()) << r.errors.front().ToString();
    const auto& st = r.script.statements;
    ASSERT_EQ(st.size(), 7u);

    EXPECT_EQ(std::get<ParamStmt>(st[0]).start, Value(0));
    const auto& bg = std::get<BackgroundStmt>(st[1]);
    EXPECT_EQ(bg.picture, "书房");
    EXPECT_FLOAT_EQ(bg.fade, 0.5f);
    // Line numbers count from 1 and include the comment line, so the third source line is 3
    // although this is the second statement.
    EXPECT_EQ(bg.line, 3);
    EXPECT_EQ(bg.fileName(), "demo.txt");

    const auto& narration = std::get<TextStmt>(st[2]);
    EXPECT_TRUE(narration.speaker.empty());
    // The [l] tag becomes a piece of its own between the two runs of text, hence three pieces.
    ASSERT_EQ(narration.text.size(), 3u);
    EXPECT_EQ(narration.text[1].kind, TextPiece::Kind::ClickWait);
    EXPECT_EQ(narration.text[2].text, "接着说。");

    const auto& speech = std::get<TextStmt>(st[3]);
    EXPECT_EQ(speech.speaker.at(0).text, "林警官");
    EXPECT_EQ(speech.text.at(0).text, "\"你来了。\"");

    // Consecutive choice lines make one menu; '*' on the target is optional.
    const auto& menu = std::get<ChoiceStmt>(st[4]);
    ASSERT_EQ(menu.options.size(), 2u);
    EXPECT_EQ(menu.options[0].target, "书房");
    EXPECT_TRUE(menu.options[0].condition.has_value());
    EXPECT_EQ(menu.options[1].target, "离开");
    EXPECT_EQ(menu.options[1].line, 8);

    const auto& send = std::get<SendMessageStmt>(st[5]);
    EXPECT_EQ(send.name, "ChapterStart");
    EXPECT_EQ(send.argument, "5");
    EXPECT_TRUE(send.wait);
    // A leading backslash makes the '@' plain text, and the backslash itself is dropped.
    EXPECT_EQ(std::get<TextStmt>(st[6]).text.at(0).text, "@不是命令");

    ASSERT_EQ(r.script.labels.size(), 1u);
    EXPECT_EQ(r.script.labels[0].name, "分岔");
    // A label's start is the index of the statement after it. Four statements come before *分岔, so
    // it points at the menu, st[4].
    EXPECT_EQ(r.script.labels[0].start, 4u);
    EXPECT_EQ(r.script.labels[0].line, 6);
}

TEST(ParserTest, PageBreaksSplitALineIntoPagesAndParametersStayNamed) {
    auto r = Parser::Parse("a.txt", "第一页[p]第二页，{姓名}。[r]换行\\[括号]\n");
    ASSERT_TRUE(r.errors.empty());
    ASSERT_EQ(r.script.statements.size(), 2u);
    const auto& second = std::get<TextStmt>(r.script.statements[1]).text;
    // The pieces are the text before the parameter, the parameter, and the rest. [r] adds a
    // newline inside the running text instead of starting a piece, and \[ gives a literal bracket
    // whose closing ']' needs no escape.
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[1], (TextPiece{TextPiece::Kind::Parameter, "姓名"}));
    EXPECT_EQ(second[2].text, "。\n换行[括号]");
}

TEST(ParserTest, BadLinesAreReportedWithTheirLineAndLeftOut) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"@shake 3", "unknown command @shake"},
        {"@bg", "usage: @bg"},
        {"@bg a b", "unexpected 'b'"},
        {"@bg a fade=slow", "fade= needs a number"},
        {"@show 林 at=top", "at= is left, center, right"},
        {"@wait -1", "@wait needs a number"},
        {"@send", "usage: @send"},
        {"@send A wait=maybe", "wait= is true or false"},
        {"@jump", "@jump needs a label"},
        {"@jump a when x", "a condition starts with 'if'"},
        {"@jump a if (x", "missing ')'"},
        {"@set = 1", "usage: @set"},
        {"@set 1x = 1", "cannot be a parameter name"},
        {"@set x = 1 +", "expression ends too early"},
        {"@param x = y", "@param needs a plain value"},
        {"@end now", "@end takes no arguments"},
        {"? 没有箭头", "choice needs '-> label'"},
        {"? -> a", "choice has no text"},
        {"文字[x]", "unknown text tag [x]"},
        {"文字[l", "'[' without ']'"},
        {"文字{", "'{' without '}'"},
        {"*", "label without a name"},
        {"*a b", "has a space in it"},
        {"@bgm x loop=1", "loop= is true or false"},
        {"@send A \"open", "unclosed quote"},
        {"@bg ../../secret", "must be a plain name, not a path"},
        {"@show 林 Character/林", "must be a plain name, not a path"},
    };
    for (const auto& c : cases) {
        std::string text = std::string("开头\n") + c.line + "\n结尾\n";
        auto r = Parser::Parse("bad.txt", text);
        ASSERT_EQ(r.errors.size(), 1u) << c.line;
        EXPECT_EQ(r.errors[0].line, 2) << c.line;
        EXPECT_EQ(r.errors[0].file, "bad.txt");
        EXPECT_NE(r.errors[0].message.find(c.message), std::string::npos)
            << c.line << " -> " << r.errors[0].message;
        EXPECT_EQ(r.script.statements.size(), 2u) << c.line;
    }
}

TEST(ParserTest, DuplicateLabelInOneFileKeepsTheFirst) {
    auto r = Parser::Parse("d.txt", "*a\n一\n*a\n二\n");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].ToString(), "d.txt:3: duplicate label *a (first at line 1)");
    ASSERT_EQ(r.script.labels.size(), 1u);
}

TEST(ParserTest, LabelHashFollowsItsOwnStatementsOnly) {
    // `commented` differs from `base` only in comments, blank lines and outer spaces, so both
    // label hashes must agree. `edited` adds a statement under *a: that moves *b's start from 1 to
    // 2, yet *b's hash must hold while the hash of the whole file changes.
    auto base = Parser::Parse("h.txt", "*a\n一\n*b\n二\n").script;
    auto commented = Parser::Parse("h.txt", "# 注释\n*a\n  一  \n\n# 又一个\n*b\n二\n").script;
    auto edited = Parser::Parse("h.txt", "*a\n一\n@wait 1\n*b\n二\n").script;
    EXPECT_EQ(base.labels[0].hash, commented.labels[0].hash);
    EXPECT_EQ(base.labels[1].hash, commented.labels[1].hash);
    EXPECT_NE(base.labels[0].hash, edited.labels[0].hash);
    EXPECT_EQ(base.labels[1].hash, edited.labels[1].hash);
    EXPECT_NE(base.contentHash, edited.contentHash);
}

// A reworded or translated label keeps its hash, so a save made in one language plays on in the
// other; anything that moves a page or changes where the story goes does not.
TEST(ParserTest, LabelHashFollowsStructureNotWords) {
    const char* base = "*a\n@send LocationName 雾港 wait=true\n【沈鸿远】后花园{名}里[l]有人。\n? 去后面看 -> b if not x\n*b\n二\n";
    auto hash = [](const char* source) { return Parser::Parse("h.txt", source).script.labels[0].hash; };
    const auto h = hash(base);
    // The send argument, speaker, narration and choice text all change their characters here, but
    // the structure is the same.
    EXPECT_EQ(h, hash("*a\n@send LocationName 霧港 wait=true\n【沈鴻遠】後花園{名}裡[l]有人。\n? 去後面看 -> b if not x\n*b\n二\n"));
    // From here each variant changes one structural thing against `base`: the wait flag, the
    // message name, [l] to [p], the parameter name, the presence of a speaker, the condition, and
    // the choice's target.
    EXPECT_NE(h, hash("*a\n@send LocationName 雾港\n【沈鸿远】后花园{名}里[l]有人。\n? 去后面看 -> b if not x\n*b\n二\n"));
    EXPECT_NE(h, hash("*a\n@send ChapterStart 雾港 wait=true\n【沈鸿远】后花园{名}里[l]有人。\n? 去后面看 -> b if not x\n*b\n二\n"));
    EXPECT_NE(h, hash("*a\n@send LocationName 雾港 wait=true\n【沈鸿远】后花园{名}里[p]有人。\n? 去后面看 -> b if not x\n*b\n二\n"));
    EXPECT_NE(h, hash("*a\n@send LocationName 雾港 wait=true\n【沈鸿远】后花园{姓}里[l]有人。\n? 去后面看 -> b if not x\n*b\n二\n"));
    EXPECT_NE(h, hash("*a\n@send LocationName 雾港 wait=true\n后花园{名}里[l]有人。\n? 去后面看 -> b if not x\n*b\n二\n"));
    EXPECT_NE(h, hash("*a\n@send LocationName 雾港 wait=true\n【沈鸿远】后花园{名}里[l]有人。\n? 去后面看 -> b if x\n*b\n二\n"));
    EXPECT_NE(h, hash("*a\n@send LocationName 雾港 wait=true\n【沈鸿远】后花园{名}里[l]有人。\n? 去后面看 -> a if not x\n*b\n二\n"));
}

TEST(ParserTest, LabelAtFindsTheEnclosingLabel) {
    // The statements are 序, 一, 二 and 三 at 0 to 3. *a starts at 1, while *b and *c both start at 3.
    auto s = Parser::Parse("l.txt", "序\n*a\n一\n二\n*b\n*c\n三\n").script;
    // -1 means the statement stands before the first label.
    EXPECT_EQ(s.LabelIndexAt(0), -1);
    EXPECT_EQ(s.LabelIndexAt(1), 0);
    EXPECT_EQ(s.LabelIndexAt(2), 0);
    EXPECT_EQ(s.LabelIndexAt(3), 2);  // *b is empty: its statements are *c's
    // The end is one past the block's last statement: *a covers 1 and 2.
    EXPECT_EQ(s.BlockEnd(0), 3u);
    // Surrounding spaces and one leading '*' go; a name without the star comes back unchanged,
    // even when it starts with a digit.
    EXPECT_EQ(NormalizeLabel(" *特別編1正解ルート "), "特別編1正解ルート");
    EXPECT_EQ(NormalizeLabel("3正解"), "3正解");
}

}  // namespace
}  // namespace scenario
