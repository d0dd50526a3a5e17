/*
 * Covers the screen shown when a chapter ends in a dead end: what it says and records, and where
 * its retry, hint and title buttons lead. Open prepares a save record, picks the chapter, loads
 * the scene and keeps pointers to its two components; tests then press buttons or call OnRetry and
 * follow the dialogs. Retry is the branching part, since hint level, completion and chapter decide
 * between an immediate restart, an offer of the correct route and no reaction. A story start is
 * recognised by the label and mode left in DataManager, and by the scene that replaces this one
 * after the fade.
 */
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "game/screens/DeadEnd.h"
#include "game/screens/EventDeadEnd.h"
#include "game/screens/HintManager.h"
#include "game/screens/RewardedVideo.h"
#include "platform/engine/GameObject.h"

using screenstest::WatchAd;

namespace {

class DeadEndTest : public screenstest::ScreensTest {
protected:
    // The dead-end screen of chapter n, with the record as `edit` leaves it.
    void Open(
        int n, const std::function<void(Storage&)>& edit = [](Storage&) {}) {
        // The record and the chapter number must be in place before the load, because the screen
        // fills itself in and marks the dead end as it starts.
        Prepare(edit);
        DataManager::ChapterNumber = n;
        engine::SceneManager::LoadScene(game::kDeadEndScene);
        runtime->RunFrames(2);
        screen = engine::FindObjectOfType<DeadEnd>();
        events = engine::FindObjectOfType<EventDeadEnd>();
        ASSERT_TRUE(screen && events);
    }
    static std::function<void(Storage&)> Level(int n, int level, bool completed = false) {
        // The returned edit captures its arguments by value, so it can be run later, when Open
        // hands it to Prepare.
        return [n, level, completed](Storage& s) {
            s.HintDataList.at(static_cast<std::size_t>(n)).Level = level;
            Row(s, n).IsCompleted = completed;
        };
    }
    // A story start asked for: its label, and the story scene once the fade is over.
    void ExpectStoryAt(const std::string& label) {
        // Label and mode are checked before more frames run because they are set when the start is
        // requested, while the scene itself changes only after the fade.
        EXPECT_EQ(DataManager::CallLabel, label);
        EXPECT_EQ(DataManager::CallMode, ScenarioCallMode::StartLabel);
        runtime->RunFrames(60);
        EXPECT_TRUE(Loaded(GameSettings::GameSceneName));
        EXPECT_FALSE(Loaded(game::kDeadEndScene));
    }

    DeadEnd* screen = nullptr;
    EventDeadEnd* events = nullptr;
};

struct SetUpCase {
    int chapter;
    const char* label;  // nullptr: the chapter's own name
};

class DeadEndSetUpTest : public DeadEndTest, public ::testing::WithParamInterface<SetUpCase> {};

TEST_P(DeadEndSetUpTest, NamesTheChapterExplainsTheDeadEndAndRecordsIt) {
    const SetUpCase& c = GetParam();
    Open(c.chapter);
    Storage saved = Saved();
    const Progress& row = Row(saved, c.chapter);
    EXPECT_EQ(screen->ChapterLabel->text(), c.label ? std::string(c.label) : row.ChapterName);
    EXPECT_EQ(screen->Message->text(), row.DeadEndMessage);
    EXPECT_TRUE(row.IsDeadEnd) << "saved by the time the screen shows";
    // The next chapter's row must stay unmarked, which shows that the mark went to this chapter
    // alone.
    EXPECT_EQ(Row(saved, c.chapter + 1).IsDeadEnd, false);
}

// Chapters 3 and 0 show their own names, 12 and 17 share the special label, and 26 shows the same
// heading as a chapter that has no row.
INSTANTIATE_TEST_SUITE_P(Arcs, DeadEndSetUpTest,
                         ::testing::Values(SetUpCase{3, nullptr}, SetUpCase{0, nullptr},
                                           SetUpCase{12, DeadEnd::kSpecialChapterLabel},
                                           SetUpCase{17, DeadEnd::kSpecialChapterLabel},
                                           SetUpCase{26, game::kDeadEndHeading}));

TEST_F(DeadEndTest, AChapterWithoutARowKeepsTheAuthoredScreenAndRecordsNothing) {
    Open(9);
    EXPECT_EQ(screen->ChapterLabel->text(), game::kDeadEndHeading);
    for (const Progress& p : Saved().ProgressDataList) EXPECT_FALSE(p.IsDeadEnd) << p.ChapterNumber;
    // Without a row there is no label to start from, so retry must do nothing: no dialog opens and
    // no story start is requested.
    events->OnRetry();
    runtime->RunFrames(5);
    EXPECT_FALSE(AnyDialog());
    EXPECT_TRUE(DataManager::CallLabel.empty());
}

TEST_F(DeadEndTest, HintButtonCaptionFollowsTheLevelWithinAQuarterSecond) {
    // With ads off, answering yes raises the hint level directly, with no video page to close
    // first.
    AdsOff();
    Open(3);
    runtime->RunFrames(15);
    EXPECT_EQ(screen->ButtonLabel->text(), DeadEnd::kHintCaption);
    EXPECT_TRUE(screen->ButtonHint->gameObject()->activeSelf());

    ASSERT_TRUE(ui::WidgetQuery::ClickControl(DeadEnd::kHintCaption));
    runtime->RunFrames(2);
    Dialog* ask = DialogShowing(HintManager::kAskHint);
    ASSERT_NE(ask, nullptr) << "the press reaches the scene's hint viewer";
    Press(*ask->_btnYes);
    EXPECT_EQ(GameManager::Storage().HintDataList[3].Level, 1);
    // The caption is not changed by the press itself. It catches up with the level shortly
    // afterwards, and these fifteen frames are the time it is allowed.
    runtime->RunFrames(15);
    EXPECT_EQ(screen->ButtonLabel->text(), DeadEnd::kAnswerCaption);
}

// Restart goes straight to the story, Offer first asks about the correct route, and Nothing leaves
// the screen as it is without that question.
enum class Retry { Restart, Offer, Nothing };

struct RetryCase {
    int chapter;
    int level;
    bool completed;
    Retry outcome;
};

class DeadEndRetryTest : public DeadEndTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(DeadEndRetryTest, RestartsAtOnceUnlessTheAnswerOfAnUnfinishedChapterIsKnown) {
    const RetryCase& c = GetParam();
    Open(c.chapter, Level(c.chapter, c.level, c.completed));
    events->OnRetry();
    runtime->RunFrames(5);
    if (c.outcome == Retry::Restart) {
        EXPECT_FALSE(AnyDialog());
        // An immediate restart records this event, unlike the restart reached by declining the
        // offer, which records none.
        EXPECT_EQ(WatchAds(), (std::vector<WatchAd>{{"DeadEnd", "ChapterRestart"}}));
        ExpectStoryAt(Row(GameManager::Storage(), c.chapter).Label);
        return;
    }
    // Both sides are booleans, so one line checks that the offer appears for Offer and stays away
    // for Nothing.
    EXPECT_EQ(DialogShowing(EventDeadEnd::kCorrectRouteOffer) != nullptr,
              c.outcome == Retry::Offer);
    EXPECT_TRUE(DataManager::CallLabel.empty());
    EXPECT_TRUE(WatchAds().empty());
    // ExpectStoryAt allows the same sixty frames for a fade, so a start requested by mistake would
    // have replaced the scene by now.
    runtime->RunFrames(60);
    EXPECT_TRUE(Loaded(game::kDeadEndScene));
}

// Chapter 3 shows the rule: levels 0 and 1 restart, level 2 restarts only if the chapter is
// completed, and level 2 unfinished brings the offer. Chapters 17 and 26 have no offer at that
// level and do not restart either.
INSTANTIATE_TEST_SUITE_P(Chapters, DeadEndRetryTest,
                         ::testing::Values(RetryCase{3, 0, false, Retry::Restart},
                                           RetryCase{3, 1, false, Retry::Restart},
                                           RetryCase{3, 2, true, Retry::Restart},
                                           RetryCase{13, 1, false, Retry::Restart},
                                           RetryCase{3, 2, false, Retry::Offer},
                                           RetryCase{14, 2, false, Retry::Offer},
                                           RetryCase{17, 2, false, Retry::Nothing},
                                           RetryCase{26, 2, false, Retry::Nothing}));

TEST_F(DeadEndTest, DecliningTheOfferThenAgreeingRestartsTheChapterWithoutAnEvent) {
    Open(3, Level(3, 2));
    events->OnRetry();
    // Declining does not end the matter. It leads to a second question, and only a yes to that one
    // restarts the chapter.
    Press(*DialogShowing(EventDeadEnd::kCorrectRouteOffer)->_btnNo);
    Dialog* again = DialogShowing(EventDeadEnd::kFromTheBeginning);
    ASSERT_NE(again, nullptr);
    Press(*again->_btnYes);
    EXPECT_TRUE(WatchAds().empty());
    ExpectStoryAt("3开始");
}

struct CorrectRouteCase {
    int chapter;
    const char* label;
};

class DeadEndCorrectRouteTest : public DeadEndTest,
                                public ::testing::WithParamInterface<CorrectRouteCase> {};

TEST_P(DeadEndCorrectRouteTest, AWatchedVideoStartsTheCorrectRoute) {
    const CorrectRouteCase& c = GetParam();
    AdsFilling(1);
    Open(c.chapter, Level(c.chapter, 2));
    // Interstitials are allowed first, so finding them blocked after the press shows that starting
    // the video did it.
    engine::FindObjectOfType<AdManager>()->CanShowInterstital = true;
    events->OnRetry();
    Press(*DialogShowing(EventDeadEnd::kCorrectRouteOffer)->_btnYes);
    EXPECT_FALSE(InterstitialAllowed()) << "held back while the video plays";
    ClosePage();
    EXPECT_EQ(WatchAds(), (std::vector<WatchAd>{{"DeadEnd", "TrueChapterStart"}}));
    ExpectStoryAt(c.label);
}

// Ordinary chapters use their own number in the label. The special ones count from 1, so chapter
// 10 gives 1 and chapter 14 gives 14 - 9 = 5.
INSTANTIATE_TEST_SUITE_P(Arcs, DeadEndCorrectRouteTest,
                         ::testing::Values(CorrectRouteCase{3, "3正解"},
                                           CorrectRouteCase{14, "*特別編5正解ルート"},
                                           CorrectRouteCase{10, "*特別編1正解ルート"}));

TEST_F(DeadEndTest, AVideoThatCannotBeShownLeavesThePlayerOnTheScreenWithANotice) {
    AdsFilling(0);
    Open(3, Level(3, 2));
    events->OnRetry();
    Press(*DialogShowing(EventDeadEnd::kCorrectRouteOffer)->_btnYes);
    Dialog* notice = DialogShowing(RewardedVideo::kNotReadyMessage);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->_btnYes->TxtTitle()->text(), RewardedVideo::kOk);
    // The notice reuses the two-button dialog with the second button hidden, leaving OK as the
    // only answer.
    EXPECT_FALSE(notice->_btnNo->gameObject()->activeSelf());
    // The wait shows that nothing follows later either: no story start, no event, and
    // interstitials still held back.
    runtime->RunSeconds(6);
    EXPECT_FALSE(InterstitialAllowed());
    EXPECT_TRUE(DataManager::CallLabel.empty());
    EXPECT_TRUE(Loaded(game::kDeadEndScene));
    EXPECT_TRUE(WatchAds().empty());
}

TEST_F(DeadEndTest, TitleButtonFadesToTheTitleAsTheOnlyScene) {
    Open(3);
    ASSERT_TRUE(ui::WidgetQuery::ClickControl(game::kDeadEndTitleCaption));
    // Twenty frames in, the cover is still closing and the old scene must remain. The forty after
    // that are enough for the swap.
    runtime->RunFrames(20);
    EXPECT_TRUE(Loaded(game::kDeadEndScene)) << "still covering the screen";
    runtime->RunFrames(40);
    EXPECT_TRUE(Loaded("title"));
    EXPECT_FALSE(Loaded(game::kDeadEndScene));
}

}  // namespace
