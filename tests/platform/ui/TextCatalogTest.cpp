/*
 * Checks the translation catalog from parsing its text form to showing the result. Parse fills a
 * table of source and translated lines, Install makes such a table current, and labels and format
 * patterns look their text up in it. Text without an entry shows as written.
 */
#include <gtest/gtest.h>

#include "platform/engine/TextCatalog.h"
#include "platform/engine/TextFormat.h"
#include "platform/ui/Text.h"

using engine::TextCatalog;

namespace {

// Ties the catalog to a scope. It is shared by the whole process, so clearing it in the destructor
// keeps it from later tests even when an assertion leaves early.
struct InstalledCatalog {
    explicit InstalledCatalog(TextCatalog::Entries entries) {
        TextCatalog::Install(std::move(entries));
    }
    ~InstalledCatalog() { TextCatalog::Clear(); }
};

}  // namespace

TEST(TextCatalogTest, ReadsLinesWithEscapesAndStopsAtTheFirstBadLine) {
    TextCatalog::Entries entries;
    std::string error;
    ASSERT_TRUE(
        TextCatalog::Parse("# header\r\n"
                           "继续\t繼續\r\n"
                           "\n"
                           "要返回标题界面吗？\\n确定\t要返回標題介面嗎？\\n確定\n"
                           "a\\\\b\\tc\tx\n",
                           entries, &error))
        << error;
    // The header, a comment, and the blank line are skipped, and the first entry's carriage return
    // is dropped.
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.at("继续"), "繼續");
    EXPECT_EQ(entries.at("要返回标题界面吗？\n确定"), "要返回標題介面嗎？\n確定");
    EXPECT_EQ(entries.at("a\\b\tc"), "x");

    // In order: no tab, an empty source, a second tab, an unknown escape, and a backslash right
    // before the tab.
    const char* bad[] = {"no tab here\n", "\tempty source\n", "a\tb\tc\n", "bad\\q\tx\n",
                         "trailing\\\tx\n"};
    for (const char* line : bad) {
        TextCatalog::Entries kept;
        error.clear();
        EXPECT_FALSE(TextCatalog::Parse(std::string("开\t開\n") + line, kept, &error)) << line;
        EXPECT_EQ(error, "line 2 is not \"source<TAB>translation\"") << line;
        EXPECT_EQ(kept.size(), 1u) << line;  // what came before the bad line is kept
    }
}

TEST(TextCatalogTest, TheScreensTextsAndPatternsShowInThePlayersLanguage) {
    ui::Text label;
    label.text("继续");
    EXPECT_EQ(label.text(), "继续");  // no catalog: Simplified Chinese as written
    {
        InstalledCatalog catalog(
            {{"继续", "繼續"},
             {"完成率:{0}", "完成率：{0}"},
             {"章节解锁数已增加。（{0}/{1}）", "章節解鎖數已增加。（{0}/{1}）"}});
        label.text("继续");
        EXPECT_EQ(label.text(), "繼續");
        label.text("雨夜的來客");  // not the sources' (the story, already in its language)
        EXPECT_EQ(label.text(), "雨夜的來客");
        // The pattern is looked up with its placeholders still in it, and the values are filled in
        // afterwards.
        EXPECT_EQ(engine::TextFormat::Format("章节解锁数已增加。（{0}/{1}）", {"3", "5"}),
                  "章節解鎖數已增加。（3/5）");
        // A filled-in text is not looked up again: a value never turns into a translation.
        EXPECT_EQ(engine::TextFormat::Format("{0}", {"继续"}), "继续");
    }
    label.text("继续");
    EXPECT_EQ(label.text(), "继续");
}
