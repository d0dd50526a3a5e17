// What a tap on a chapter node does: plain starts, the video offers, fragment unlocks and refills.

#include <gtest/gtest.h>

#include "ChartTestSupport.h"
#include "ads/AdManager.h"
#include "platform/scenario/ScenarioEngine.h"

using charttest::ChartSceneTest;
using charttest::Row;

namespace {

// Both helpers run 60 frames, so a start that comes late is seen by either. The tests edit the
// fixture's record first and open the chart afterwards, then tap a chapter number and answer the
// dialogs.
class ChapterSelectionTest : public ChartSceneTest {
protected:
    // The mode and label are checked before any frame runs here, as the tap or the dialog's answer
    // left them; the scenes are checked afterwards, because loading the story and unloading the
    // chart take frames.
    void ExpectStoryAt(const std::string& label) {
        EXPECT_EQ(DataManager::CallMode, CallScenario::Mode::StartLabel);
        EXPECT_EQ(DataManager::CallLabel, label);
        runtime->RunFrames(60);
        EXPECT_TRUE(StoryLoaded());
        EXPECT_EQ(engine::SceneManager::GetSceneByName(ChartScene::kSceneName), nullptr)
            << "the chart goes";
    }
    void ExpectNothingStarted() {
        runtime->RunFrames(60);
        EXPECT_TRUE(DataManager::CallLabel.empty());
        EXPECT_FALSE(StoryLoaded());
    }
};

TEST_F(ChapterSelectionTest, UnlockedChapterStartsAtItsLabelAfterTheReport) {
    Row(record, 1).IsUnlock = true;
    OpenChart();
    Tap(1);
    EXPECT_EQ(WatchActions(), std::vector<std::string>{ChartManager::kChapterStart});
    EXPECT_TRUE(DialogMessages().empty());
    ExpectStoryAt("1开始");
}

TEST_F(ChapterSelectionTest, AChapterRunningIsLeftOnlyWhenThePlayerAgrees) {
    Row(record, 1).IsUnlock = true;
    OpenChart();
    engine::GameObject::Create("Story")->AddComponent<scenario::ScenarioEngine>();
    runtime->RunFrames(1);

    Tap(1);
    Press(DialogSaying(ChartManager::kStopRunningChapter), false);
    EXPECT_TRUE(WatchActions().empty());
    // StoryLoaded stays false although a ScenarioEngine object exists, so the object made above
    // counts as a running chapter without being taken for a loaded story.
    ExpectNothingStarted();

    Tap(1);
    Press(DialogSaying(ChartManager::kStopRunningChapter), true);
    EXPECT_EQ(WatchActions(), std::vector<std::string>{ChartManager::kChapterStart});
    ExpectStoryAt("1开始");
}

TEST_F(ChapterSelectionTest, CompletedChapterWithAnUnseenDeadEndOffersItForAVideo) {
    // IsDeadEnd is left alone, and that is what makes the dead end unseen; with it set, a
    // completed chapter starts plainly, as the table further down shows for chapter 3.
    Row(record, 2).IsUnlock = Row(record, 2).IsCompleted = true;
    OpenChart();
    FakeVideo(true);
    Tap(2);
    Press(DialogSaying(ChartManager::kDeadEndOffer), true);
    EXPECT_EQ(videos, 1);
    // The offer reports its own action and starts at 2不正解, where a plain start would report
    // kChapterStart and use 2开始.
    EXPECT_EQ(WatchActions(), std::vector<std::string>{ChartManager::kBadChapterStart});
    EXPECT_EQ(DataManager::ChapterNumber, 2);
    ExpectStoryAt("2不正解");
}

TEST_F(ChapterSelectionTest, DecliningAnOfferStillStartsTheChapterFromItsLabelWithNoReport) {
    Row(record, 2).IsUnlock = Row(record, 2).IsCompleted = true;
    OpenChart();
    FakeVideo(true);
    Tap(2);
    Press(DialogSaying(ChartManager::kDeadEndOffer), false);
    Press(DialogSaying(ChartManager::kFromTheBeginning), true);
    EXPECT_EQ(videos, 0);
    EXPECT_TRUE(WatchActions().empty());
    ExpectStoryAt("2开始");
}

TEST_F(ChapterSelectionTest, NoVideoTellsThePlayerAndStartsNothing) {
    Row(record, 2).IsUnlock = Row(record, 2).IsCompleted = true;
    OpenChart();
    FakeVideo(false);
    Tap(2);
    Press(DialogSaying(ChartManager::kDeadEndOffer), true);
    Dialog* notice = DialogSaying(ChartManager::kVideoNotReady);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->_btnYes->TxtTitle()->text(), ChartManager::kOk);
    EXPECT_FALSE(notice->_btnNo->gameObject()->activeSelf());
    EXPECT_TRUE(WatchActions().empty());
    ExpectNothingStarted();
    EXPECT_EQ(Saved(), record) << "the record is untouched";
}

struct OfferCase {
    const char* name;
    int chapter;
    bool completed, deadEnd;
    // Written to the chapter's entry in HintDataList; of the levels 0, 1 and 2 tried here, the
    // correct-route offer appears at 2.
    int hintLevel;
    const char* offer;  // nullptr: a plain start
    const char* label;  // where the story starts (after the video, for an offer)
};

TEST_F(ChapterSelectionTest, TheStartActionFollowsTheRowAndItsHint) {
    // The correct-route offer needs a dead end reached, a chapter not completed, hint level 2 and
    // a hint row for the chapter. Chapter 3 loses it by changing one of these at a time, and
    // chapter 17 fails on the last although its level is 2.
    const OfferCase cases[] = {
        {"never finished, no dead end", 3, false, false, 2, nullptr, "3开始"},
        {"dead end reached, answer revealed", 3, false, true, 2, ChartManager::kCorrectRouteOffer,
         "3正解"},
        {"dead end reached, hint only", 3, false, true, 1, nullptr, "3开始"},
        {"dead end reached, nothing revealed", 3, false, true, 0, nullptr, "3开始"},
        {"completed and dead end reached", 3, true, true, 2, nullptr, "3开始"},
        {"completed, no dead-end message", 8, true, false, 0, nullptr, "8开始"},
        {"fox-god chapter 12, answer revealed", 12, false, true, 2,
         ChartManager::kCorrectRouteOffer, "*特別編3正解ルート"},
        {"fox-god chapter completed: no dead-end offer outside the main arc", 12, true, false, 0,
         nullptr, "12开始"},
        {"labyrinth chapter has no hint row", 17, false, true, 2, nullptr, "17开始"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the fixture for each case, so that no record, dialog or report carries over.
        // The calls stay paired: gtest ran SetUp before the body and runs TearDown after it.
        // References into record must be taken after this point.
        TearDown();
        SetUp();
        Progress& row = Row(record, c.chapter);
        row.IsUnlock = true;
        row.IsCompleted = c.completed;
        row.IsDeadEnd = c.deadEnd;
        // The list is indexed by chapter number, and at throws if it is too short, so it needs 18
        // entries for chapter 17 even though that chapter has no hint row.
        record.HintDataList.at(static_cast<std::size_t>(c.chapter)).Level = c.hintLevel;
        OpenChart();
        FakeVideo(true);
        Tap(c.chapter);
        if (c.offer) {
            Press(DialogSaying(c.offer), true);
            EXPECT_EQ(WatchActions(), std::vector<std::string>{ChartManager::kTrueChapterStart});
        } else {
            EXPECT_TRUE(DialogMessages().empty());
            EXPECT_EQ(WatchActions(), std::vector<std::string>{ChartManager::kChapterStart});
        }
        ExpectStoryAt(c.label);
    }
}

TEST_F(ChapterSelectionTest, ReleasedFragmentChapterIsUnlockedWithOnePointAndStarts) {
    // The dead end in chapter 2 is what releases chapter 26;
    // UnmetConditionWithPointsLeftDoesNothing taps 26 without it and gets no question.
    Row(record, 2).IsDeadEnd = true;
    record.PieceUnlockCount = 2;
    OpenChart();
    // The unlock asks its own question only, even with a chapter running.
    engine::GameObject::Create("Story")->AddComponent<scenario::ScenarioEngine>();
    runtime->RunFrames(1);
    Tap(26);
    EXPECT_EQ(DialogMessages(), std::vector<std::string>{"要解锁本章节并开始游戏吗？（2/3）"});
    Press(DialogSaying("要解锁本章节并开始游戏吗？（2/3）"), true);
    Storage saved = Saved();
    // Read back from the saved data: 2 points become 1, and of the two chapters compared only 26
    // is opened.
    EXPECT_EQ(saved.PieceUnlockCount, 1);
    EXPECT_TRUE(Row(saved, 26).IsUnlock);
    EXPECT_FALSE(Row(saved, 27).IsUnlock);
    EXPECT_EQ(WatchActions(), std::vector<std::string>{ChartManager::kChapterStart});
    ExpectStoryAt("26开始");
}

TEST_F(ChapterSelectionTest, DecliningTheUnlockSpendsNothing) {
    Row(record, 2).IsDeadEnd = true;
    record.PieceUnlockCount = 2;
    OpenChart();
    Tap(26);
    Press(DialogSaying("要解锁本章节并开始游戏吗？（2/3）"), false);
    EXPECT_EQ(GameManager::Storage().PieceUnlockCount, 2);
    EXPECT_FALSE(Row(GameManager::Storage(), 26).IsUnlock);
    ExpectNothingStarted();
}

TEST_F(ChapterSelectionTest, ClearConditionChaptersOpenOnceTheMainArcIsCleared) {
    charttest::CompleteRange(record, 0, 8);
    OpenChart();
    Tap(32);
    EXPECT_NE(DialogSaying("要解锁本章节并开始游戏吗？（3/3）"), nullptr);
}

TEST_F(ChapterSelectionTest, UnmetConditionWithPointsLeftDoesNothing) {
    OpenChart();
    FakeVideo(true);
    // With points left, the unmet condition ends the tap silently. With none, the refill question
    // comes up in spite of the condition, as the next test shows.
    Tap(26);
    runtime->RunFrames(10);
    EXPECT_TRUE(DialogMessages().empty());
    EXPECT_EQ(videos, 0);
    ExpectNothingStarted();
}

TEST_F(ChapterSelectionTest, AnEmptyCounterIsRefilledByAVideoEvenWhenTheConditionIsUnmet) {
    record.PieceUnlockCount = 0;
    OpenChart();
    auto* ads = engine::GameObject::Create("Ads")->AddComponent<AdManager>();
    ads->CanShowInterstital = true;
    FakeVideo(true);
    chart->_toggleList[ChartManager::kPieceTab]->isOn(true);
    Tap(27);
    Press(DialogSaying(ChartManager::kRefillQuestion), true);
    EXPECT_EQ(videos, 1);
    EXPECT_FALSE(ads->CanShowInterstital) << "cleared for the video";
    // The reward fills the counter from 0 to the full 3 rather than adding one point.
    EXPECT_EQ(Saved().PieceUnlockCount, 3);
    EXPECT_EQ(WatchActions(), std::vector<std::string>{ChartManager::kPieceUnlock});
    Dialog* notice = DialogSaying("章节解锁数已增加。（3/3）");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->_btnYes->TxtTitle()->text(), ChartManager::kYes);
    EXPECT_FALSE(notice->_btnNo->gameObject()->activeSelf());
    EXPECT_EQ(chart->_txtFooter->text(), "完成条件可解锁章节（3/3）");

    // Interstitials come back five seconds after the reward, not before.
    runtime->RunSeconds(4.8);
    EXPECT_FALSE(ads->CanShowInterstital);
    // 4.8 + 0.3 = 5.1, so the two checks lie 0.2 seconds before and 0.1 after the five-second
    // mark, which leaves room for whole frames.
    runtime->RunSeconds(0.3);
    EXPECT_TRUE(ads->CanShowInterstital);
    EXPECT_FALSE(StoryLoaded());
}

TEST_F(ChapterSelectionTest, AFailedRefillKeepsTheCounterAndTheInterstitialsOff) {
    record.PieceUnlockCount = 0;
    OpenChart();
    auto* ads = engine::GameObject::Create("Ads")->AddComponent<AdManager>();
    ads->CanShowInterstital = true;
    FakeVideo(false);
    Tap(24);
    Press(DialogSaying(ChartManager::kRefillQuestion), true);
    EXPECT_NE(DialogSaying(ChartManager::kVideoNotReady), nullptr);
    // Longer than the five-second delay, so a timer started by the failed video would have shown.
    runtime->RunSeconds(6);
    EXPECT_FALSE(ads->CanShowInterstital);
    EXPECT_EQ(GameManager::Storage().PieceUnlockCount, 0);
    EXPECT_TRUE(WatchActions().empty());
}

// A refill video that ends after the chart has been closed still refills the counter, and the
// interstitials come back five seconds later all the same: the player watched it.
TEST_F(ChapterSelectionTest, AVideoEndingAfterTheChartClosedStillRefillsAndAllowsInterstitials) {
    record.PieceUnlockCount = 0;
    engine::PlayerPrefs::SetString(GameManager::kStorageKey, record.ToJson());
    engine::PlayerPrefs::SetInt(GameManager::kInitialPlayKey, 0);
    // AdManager lives in the title scene and the chart is loaded additively on top, so the ads
    // pointer stays valid once the chart is unloaded.
    engine::SceneManager::RegisterScene("title", [](engine::Scene&) {
        game::AddGameManager();
        game::AddFader(0);
        engine::GameObject::Create("AdManager")->AddComponent<AdManager>();
    });
    engine::SceneManager::LoadScene("title");
    runtime->RunFrames(2);
    auto* ads = engine::FindObjectOfType<AdManager>();
    ASSERT_NE(ads, nullptr);
    ads->CanShowInterstital = true;
    engine::SceneManager::LoadScene(ChartScene::kSceneName, engine::LoadSceneMode::Additive);
    runtime->RunFrames(3);
    chart = engine::FindObjectOfType<ChartManager>();
    ASSERT_NE(chart, nullptr);
    ChartManager::Action reward;
    // Keeps the success callback instead of calling it, so the test decides when the video ends.
    // The lambda writes to a local by reference and so must not be called after the test's body
    // returns.
    chart->_showVideo = [&reward](ChartManager::Action success, ChartManager::Action) {
        reward = std::move(success);
    };
    chart->_toggleList[ChartManager::kPieceTab]->isOn(true);
    Tap(27);
    Press(DialogSaying(ChartManager::kRefillQuestion), true);
    ASSERT_TRUE(reward);
    EXPECT_FALSE(ads->CanShowInterstital);

    engine::SceneManager::UnloadSceneAsync(ChartScene::kSceneName);
    runtime->RunFrames(2);
    // From here chart points to a destroyed object and must not be used. The check stops the test
    // if the chart is still there, since the reward would then prove nothing about a late video.
    ASSERT_EQ(engine::SceneManager::GetSceneByName(ChartScene::kSceneName), nullptr);
    reward();
    runtime->RunFrames(1);
    EXPECT_EQ(Saved().PieceUnlockCount, 3);
    EXPECT_EQ(GameManager::Storage().PieceUnlockCount, 3);
    EXPECT_EQ(WatchActions(), std::vector<std::string>{ChartManager::kPieceUnlock});
    runtime->RunSeconds(4.8);
    EXPECT_FALSE(ads->CanShowInterstital);
    runtime->RunSeconds(0.3);
    EXPECT_TRUE(ads->CanShowInterstital);
}

}  // namespace
