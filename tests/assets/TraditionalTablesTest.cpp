// The master tables in Traditional Chinese: the game reads them when the story is told in
// Traditional Chinese, and they keep every number, label and picture name of the shipped ones,
// which are keys of the progress record and the scenario, not text.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/state/MasterTables.h"
#include "platform/engine/Application.h"
#include "platform/engine/Resources.h"
#include "support/SourceTree.h"

namespace {

// A file that cannot be opened gives an empty string rather than an error, so a wrong name shows
// up only in what is parsed from the text.
std::string Read(const std::string& name) {
    std::ifstream in(testsupport::SourceDir() / "assets/Resources" / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Asset root and system language belong to the whole process. The fixture saves both before a test
// changes them and puts them back afterwards, so tests that run later in the same process find
// them as they were.
class TraditionalTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot_ = engine::Resources::AssetRoot();
        previousLanguage_ = engine::Application::systemLanguage();
        engine::Resources::SetAssetRoot(testsupport::SourceDir() / "assets");
    }
    void TearDown() override {
        engine::Resources::SetAssetRoot(previousRoot_);
        engine::Application::systemLanguage(previousLanguage_);
    }
    std::filesystem::path previousRoot_;
    engine::SystemLanguage previousLanguage_ = engine::SystemLanguage::ChineseSimplified;
};

TEST_F(TraditionalTablesTest, KeepNumbersLabelsAndPicturesAndChangeTheWords) {
    auto cn = MasterTables::ReadChapters("cn", Read("CSV/ChapterDataMaster.csv"));
    auto tw = MasterTables::ReadChapters("tw", Read("CSV_zh_TW/ChapterDataMaster.csv"));
    ASSERT_FALSE(cn.empty());
    // Fatal on purpose: the loop indexes both tables by the size of the first, so a shorter second
    // one would be read past its end.
    ASSERT_EQ(cn.size(), tw.size());
    int changed = 0;
    for (std::size_t i = 0; i < cn.size(); ++i) {
        EXPECT_EQ(cn[i].ChapterNumber, tw[i].ChapterNumber);
        EXPECT_EQ(cn[i].Label, tw[i].Label);
        // The comparison adds 0 or 1. One differing title is enough, because a title may be
        // written alike in both scripts.
        changed += cn[i].ChapterTitle != tw[i].ChapterTitle;
    }
    EXPECT_GT(changed, 0);
    auto mcn = MasterTables::ReadMuseum("cn", Read("CSV/MuseumDataMaster.csv"));
    auto mtw = MasterTables::ReadMuseum("tw", Read("CSV_zh_TW/MuseumDataMaster.csv"));
    ASSERT_EQ(mcn.size(), mtw.size());
    for (std::size_t i = 0; i < mcn.size(); ++i) {
        EXPECT_EQ(mcn[i].Index, mtw[i].Index);
        EXPECT_EQ(mcn[i].Chapter, mtw[i].Chapter);
        EXPECT_EQ(mcn[i].Route, mtw[i].Route);
        EXPECT_EQ(mcn[i].ImageName, mtw[i].ImageName);
    }
    EXPECT_EQ(MasterTables::ReadHints("cn", Read("CSV/HintDataMaster.csv")).size(),
              MasterTables::ReadHints("tw", Read("CSV_zh_TW/HintDataMaster.csv")).size());
}

// A record seeded in Simplified Chinese reads in Traditional: its texts are the Traditional
// tables', its progress and keys stay; analytics still hears the Simplified title.
TEST_F(TraditionalTablesTest, ARecordFromOneLanguageReadsInTheOther) {
    // The loaders go by the language set at the time of the call, so it has to be set before each
    // load.
    engine::Application::systemLanguage(engine::SystemLanguage::ChineseSimplified);
    auto chapters = MasterTables::LoadChapters();
    auto museum = MasterTables::LoadMuseum();
    auto hints = MasterTables::LoadHints();
    ASSERT_GT(chapters.size(), 1u);
    ASSERT_FALSE(museum.empty());
    ASSERT_FALSE(hints.empty());
    // A copy, because RefreshTexts later rewrites the rows of chapters in place.
    const Progress simplified = chapters[0];
    // Progress set by hand, so that a refresh which replaced whole rows instead of only their
    // texts would be noticed below.
    chapters[0].IsUnlock = chapters[0].IsCompleted = true;
    hints[0].Level = 2;

    engine::Application::systemLanguage(engine::SystemLanguage::ChineseTraditional);
    const auto tw = MasterTables::LoadChapters();
    // If the two titles were equal, the checks after the refresh would pass even if it did
    // nothing.
    ASSERT_NE(tw[0].ChapterTitle, simplified.ChapterTitle);
    MasterTables::RefreshTexts(chapters, museum, hints);
    EXPECT_EQ(chapters[0].ChapterTitle, tw[0].ChapterTitle);
    EXPECT_EQ(chapters[0].DeadEndMessage, tw[0].DeadEndMessage);
    EXPECT_TRUE(chapters[0].IsUnlock && chapters[0].IsCompleted);
    EXPECT_EQ(chapters[0].Label, simplified.Label);
    EXPECT_EQ(hints[0].Level, 2);
    EXPECT_EQ(hints[0].Hint1, MasterTables::LoadHints()[0].Hint1);
    EXPECT_EQ(museum[0].Title, MasterTables::LoadMuseum()[0].Title);
    // At this point the row holds the Traditional title, so the Simplified one has to come from
    // somewhere other than its ChapterTitle.
    EXPECT_EQ(MasterTables::AnalyticsTitle(chapters[0]), simplified.ChapterTitle);

    // The way back: the same rows, refreshed a second time, must get their first texts again.
    engine::Application::systemLanguage(engine::SystemLanguage::ChineseSimplified);
    MasterTables::RefreshTexts(chapters, museum, hints);
    EXPECT_EQ(chapters[0].ChapterTitle, simplified.ChapterTitle);
}

}  // namespace
