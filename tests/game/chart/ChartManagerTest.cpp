// The chart scene as the player opens it: headers and arc unlocks, tabs, node binding.

#include <gtest/gtest.h>

#include "ChartTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/ui/AudioBackend.h"
#include "platform/ui/SilentAudioBackend.h"

using charttest::ChartSceneTest;
using charttest::CompleteRange;
using charttest::Row;

namespace {

// Opens the real chart scene on a progress record and checks the arc headers, the unlocks, the
// tabs and the row each node holds. A test edits `record` where it needs to, then OpenChart writes
// it to the player prefs, loads the scene and sets `chart`. Checks read the widgets through
// `chart`, the live record through GameManager::Storage() and the stored one through Saved().
// OpenChart serialises `record`, so edits made after that call do not reach the scene.
TEST_F(ChartSceneTest, NewRecordHidesBothSpecialArcsAndShowsTheMainTab) {
    OpenChart();
    EXPECT_EQ(chart->_txtSPHeader1Title->text(), ChartManager::kHiddenHeader);
    EXPECT_EQ(chart->_txtSPHeader1Title->color(), ChartManager::TitleColor);
    EXPECT_TRUE(chart->_txtSPHeader1Condition->gameObject()->activeSelf());
    EXPECT_EQ(chart->_txtSPHeader2Title->text(), ChartManager::kHiddenHeader);
    EXPECT_EQ(chart->_txtSPHeader2Title->color(), ChartManager::TitleColor);
    EXPECT_TRUE(chart->_txtSPHeader2Condition->gameObject()->activeSelf());
    // An arc's opening is recorded as IsUnlock on its first chapter, row 10 for the first special
    // arc and row 16 for the second.
    EXPECT_FALSE(Row(GameManager::Storage(), 10).IsUnlock);
    EXPECT_FALSE(Row(GameManager::Storage(), 16).IsUnlock);

    // A new record has chapter 0 unlocked but not completed, and unlocking alone earns nothing
    // towards the rate.
    EXPECT_EQ(chart->_txtAchievement->text(), "完成率:0%");
    EXPECT_EQ(chart->_txtFooter->text(), ChartManager::kMainFooter);
    EXPECT_TRUE(chart->_contentsList[0]->activeSelf());
    EXPECT_FALSE(chart->_contentsList[1]->activeSelf());
    EXPECT_FALSE(chart->_contentsList[2]->activeSelf());
    EXPECT_FALSE(chart->_toggleList[0]->interactable())
        << "the tab showing cannot be pressed again";
    EXPECT_TRUE(chart->_toggleList[1]->interactable());
}

TEST_F(ChartSceneTest, ClearingTheMainArcOpensTheFoxGodArcOnceAndSavesIt) {
    CompleteRange(record, 0, 8);
    OpenChart();
    EXPECT_EQ(chart->_txtSPHeader1Title->text(), ChartManager::kFoxHeader);
    EXPECT_EQ(chart->_txtSPHeader1Title->color(), ui::Color::white());
    EXPECT_FALSE(chart->_txtSPHeader1Condition->gameObject()->activeSelf());
    EXPECT_EQ(chart->_txtSPHeader2Title->text(), ChartManager::kHiddenHeader);
    EXPECT_TRUE(Row(GameManager::Storage(), 10).IsUnlock);
    // Parsed from the player prefs rather than taken from the live record, so it shows that the
    // unlock was written out and not just held in memory.
    Storage saved = Saved();
    EXPECT_TRUE(Row(saved, 10).IsUnlock);
    EXPECT_FALSE(Row(saved, 16).IsUnlock);

    // The next start finds nothing to unlock and writes nothing.
    engine::LogCapture log;
    // The capture starts after the first opening has saved its unlock, so a record found in the
    // log can only come from this second load.
    engine::SceneManager::LoadScene(ChartScene::kSceneName);
    runtime->RunFrames(3);
    EXPECT_FALSE(log.Contains("\"ProgressDataList\"")) << "a save logs the record";
    // `chart` is set only in OpenChart and still refers to the first scene's manager, so the new
    // one has to be looked up.
    EXPECT_EQ(engine::FindObjectOfType<ChartManager>()->_txtSPHeader1Title->text(),
              ChartManager::kFoxHeader);
}

TEST_F(ChartSceneTest, ClearingMainFragmentAndFoxGodArcsOpensTheLabyrinth) {
    CompleteRange(record, 0, 8);
    // The second special arc needs all three ranges finished; the next test leaves out 10 to 15
    // and the arc stays closed.
    CompleteRange(record, 10, 15);
    CompleteRange(record, 24, 35);
    OpenChart();
    EXPECT_EQ(chart->_txtSPHeader2Title->text(), ChartManager::kLabyrinthHeader);
    EXPECT_EQ(chart->_txtSPHeader2Title->color(), ui::Color::white());
    EXPECT_FALSE(chart->_txtSPHeader2Condition->gameObject()->activeSelf());
    EXPECT_TRUE(Row(GameManager::Storage(), 16).IsUnlock);
    EXPECT_TRUE(Row(Saved(), 16).IsUnlock);
    EXPECT_FALSE(Row(Saved(), 17).IsUnlock) << "only the arc's first chapter";
}

TEST_F(ChartSceneTest, LabyrinthStaysClosedWhileTheFoxGodArcIsOpen) {
    CompleteRange(record, 0, 8);
    CompleteRange(record, 24, 35);
    OpenChart();
    EXPECT_EQ(chart->_txtSPHeader2Title->text(), ChartManager::kHiddenHeader);
    EXPECT_FALSE(Row(Saved(), 16).IsUnlock);
}

TEST_F(ChartSceneTest, SwitchingTabsPlaysTheSoundAndShowsOnlyThatTab) {
    auto backend = std::make_shared<ui::SilentAudioBackend>();
    ui::AudioBackend::Install(backend);
    record.PieceUnlockCount = 0;
    Row(record, 24).IsCompleted = true;
    Row(record, 10).IsCompleted = true;
    OpenChart();
    // Drops whatever was played while the scene opened, so only tab switches are counted.
    backend->Clear();

    struct Case {
        int tab;
        const char* footer;
        const char* rate;
    };
    // The main tab shows on opening, so it comes last and every step is a real change. Row 24
    // gives the fragment tab 1 of 12, shown as 8%, row 10 gives the special tab 1 of 10, and
    // neither counts for the main tab.
    const Case cases[] = {
        {ChartManager::kPieceTab, "完成条件可解锁剧情（0/3）", "完成率:8%"},
        {ChartManager::kSpecialTab, ChartManager::kSpecialFooter, "完成率:10%"},
        {ChartManager::kMainTab, ChartManager::kMainFooter, "完成率:0%"},
    };
    for (const auto& c : cases) {
        backend->Clear();
        chart->_toggleList[c.tab]->isOn(true);
        // One switch also changes the tab being left, yet must play a single sound.
        EXPECT_EQ(backend->played().size(), 1u) << "tab " << c.tab;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(chart->_contentsList[k]->activeSelf(), k == c.tab)
                << "tab " << c.tab << ", area " << k;
            EXPECT_EQ(chart->_toggleList[k]->interactable(), k != c.tab)
                << "tab " << c.tab << ", toggle " << k;
        }
        EXPECT_EQ(chart->_txtFooter->text(), c.footer);
        EXPECT_EQ(chart->_txtAchievement->text(), c.rate);
    }
    ui::AudioBackend::Install(nullptr);
}

TEST_F(ChartSceneTest, NodesShowTheRowsAtTheirPositionsAndEmptyEntriesKeepTheirPlaces) {
    Row(record, 1).IsUnlock = true;
    Storage expected = record;
    // Emptying the entry before the chart starts tests that binding skips it without shifting the
    // later nodes onto the wrong rows.
    OpenChart([](ChartManager& chart) { chart.MainChapter[0] = nullptr; });
    // Node k shows row k of the record, whatever arc array it sits in.
    std::vector<engine::Ref<EventChart>> nodes;
    for (const auto* list : {&chart->MainChapter, &chart->SpecialChapter, &chart->PiceChapter}) {
        nodes.insert(nodes.end(), list->begin(), list->end());
    }
    ASSERT_EQ(nodes.size(), expected.ProgressDataList.size());
    // The node object still exists and is found by name; only the chart's reference to it was
    // cleared.
    EXPECT_FALSE(Node(0)->ChapterData.Value().has_value()) << "the emptied entry is not bound";
    for (std::size_t k = 1; k < nodes.size(); ++k) {
        ASSERT_TRUE(nodes[k]->ChapterData.Value().has_value()) << k;
        EXPECT_EQ(*nodes[k]->ChapterData.Value(), expected.ProgressDataList[k]) << k;
    }
    EXPECT_EQ(Node(1)->_txtTitle->text(), Row(expected, 1).ChapterTitle);
}

}  // namespace
