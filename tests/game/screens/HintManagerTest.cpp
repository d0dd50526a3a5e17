/*
 * Drives the hint viewer through its button handler and its periodic look at the current chapter,
 * and checks the hint level, the panel, the button picture and the interstitial flag. Open stores
 * a hint level, sets the chapter and loads a small scene built around the viewer; a test that
 * needs a certain ad behaviour chooses it before that. Presses then lead to question dialogs, and
 * the outcome is read from the live record or from the saved one. The chapter is a static value
 * shared with the viewer, so a test can change it while the scene runs.
 */
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "game/screens/HintManager.h"
#include "game/screens/IHintIcon.h"
#include "game/screens/RewardedVideo.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using screenstest::WatchAd;

namespace {

// The story screen's hint icon as far as the viewer reaches it.
class FakeHintIcon : public engine::Component, public IHintIcon {
public:
    // Counts the calls, so that a test can tell a single Hide from one repeated at each check.
    void Hide() override { ++hides; }
    int hides = 0;
};

constexpr const char* kViewerScene = "hint-viewer";

// A scene with progress, advertising hooks, a dialog canvas and the viewer the game builds,
// with a hint button picture and the fake icon.
class HintManagerTest : public screenstest::ScreensTest {
protected:
    // Only registers the scene; the builder runs when Open loads it, after the test has prepared
    // the record.
    void SetUp() override {
        ScreensTest::SetUp();
        engine::SceneManager::RegisterScene(kViewerScene, [](engine::Scene&) {
            game::AddGameManager();
            game::AddFader(0);
            engine::GameObject::Create("AdManager")->AddComponent<AdManager>();
            auto* canvas = engine::GameObject::Create("DialogCanvas");
            ui::RectTransform::GetOrAdd(canvas);
            canvas->AddComponent<ui::Canvas>();
            HintManager* viewer = game::AddHintViewer(canvas->transform());
            auto* icon = engine::GameObject::Create("HintIcon", canvas);
            ui::RectTransform::GetOrAdd(icon);
            viewer->ButtonImage = icon->AddComponent<ui::Image>();
            icon->AddComponent<FakeHintIcon>();
        });
    }
    // HintDataList is indexed by the chapter number itself: Open(3, 0) edits element 3, and a
    // chapter past the end throws from at().
    void Open(int chapter, int level) {
        Prepare([chapter, level](Storage& s) {
            s.HintDataList.at(static_cast<std::size_t>(chapter)).Level = level;
        });
        // Set before the load, so that the viewer finds the right chapter from its first frame.
        DataManager::ChapterNumber = chapter;
        engine::SceneManager::LoadScene(kViewerScene);
        runtime->RunFrames(2);
        viewer = HintManager::Instance();
        ASSERT_NE(viewer, nullptr);
        // Starts from true, so that a false seen later shows that the press held the interstitial
        // back.
        engine::FindObjectOfType<AdManager>()->CanShowInterstital = true;
    }
    // Presses the hint button and answers the question, if one is asked, with "是".
    void PressAndAgree() {
        // The level is read after the press and still has its old value, since nothing is revealed
        // before the answer. Level 0 expects the question for the hint, another level the one for
        // the answer.
        viewer->OnHintButton();
        Dialog* ask = DialogShowing(Level() == 0 ? HintManager::kAskHint : HintManager::kAskAnswer);
        ASSERT_NE(ask, nullptr);
        Press(*ask->_btnYes);
    }
    // The level in the live record; SavedLevel reads the stored one, which shows that the change
    // was also written.
    static int Level() {
        return GameManager::Storage()
            .HintDataList.at(static_cast<std::size_t>(DataManager::ChapterNumber))
            .Level;
    }
    static int SavedLevel(int chapter) {
        return Saved().HintDataList.at(static_cast<std::size_t>(chapter)).Level;
    }
    bool PanelShown() const { return viewer->HintPanel->activeSelf(); }
    const std::shared_ptr<ui::Sprite>& ButtonPicture() const {
        return viewer->ButtonImage->sprite();
    }

    HintManager* viewer = nullptr;
};

TEST_F(HintManagerTest, FirstVideoRevealsTheHintSecondTheAnswerThenItIsFree) {
    // With ads removed the reward is granted at once, so PressAndAgree alone is enough to raise
    // the level.
    AdsOff();
    Open(3, 0);
    const Hint row = GameManager::Storage().HintDataList[3];

    PressAndAgree();
    EXPECT_EQ(SavedLevel(3), 1);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(viewer->ChapterName->text(), row.ChapterName);
    EXPECT_EQ(viewer->Message->text(), row.Hint1);
    EXPECT_EQ(viewer->ButtonLabel->text(), HintManager::kShowAnswerCaption);
    EXPECT_TRUE(viewer->ButtonHint->gameObject()->activeSelf());
    EXPECT_EQ(ButtonPicture(), viewer->HintButtonImages[1]);

    PressAndAgree();
    EXPECT_EQ(SavedLevel(3), 2);
    EXPECT_EQ(viewer->Message->text(), row.Answer);
    EXPECT_EQ(viewer->HintTitleImage->sprite(), viewer->SpriteAnswer);
    EXPECT_FALSE(viewer->ButtonHint->gameObject()->activeSelf());

    // Hidden by hand, so that finding it shown afterwards proves that the third press opened it.
    viewer->HintPanel->SetActive(false);
    viewer->OnHintButton();
    runtime->RunFrames(5);
    EXPECT_FALSE(AnyDialog()) << "no question and no video once the answer is known";
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(viewer->Message->text(), row.Answer);
    EXPECT_EQ(SavedLevel(3), 2);
    // The third pair comes from the free look: the event is recorded although no video was asked
    // for.
    EXPECT_EQ(WatchAds(),
              (std::vector<WatchAd>{{"Hint", "First"}, {"Hint", "Answer"}, {"Hint", "Answer"}}));
}

TEST_F(HintManagerTest, TheSimulatedVideoRevealsOnceItsPageIsClosed) {
    AdsFilling(1);
    Open(12, 0);
    PressAndAgree();
    EXPECT_FALSE(InterstitialAllowed()) << "held back while the video plays";
    // Agreeing only starts the video; the level moves from 0 to 1 when the page is closed.
    EXPECT_EQ(Level(), 0);
    ClosePage();
    EXPECT_EQ(SavedLevel(12), 1);
    EXPECT_TRUE(PanelShown());
    // ClosePage runs one second after its click. With a pause of 5 this adds 3.5 seconds, so the
    // check falls at about 4.5, before the end; one more second gives 5.5, after it.
    runtime->RunSeconds(RewardedVideo::kInterstitialPause - 1.5);  // the page closed a second ago
    EXPECT_FALSE(InterstitialAllowed());
    runtime->RunSeconds(1);
    EXPECT_TRUE(InterstitialAllowed()) << "five seconds after the reward";
}

struct RefusalCase {
    const char* what;
    double fill;  // of the simulated network; below 0: the question is declined
};

class HintRefusalTest : public HintManagerTest,
                        public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(HintRefusalTest, NothingIsRevealedAndTheInterstitialStaysHeldBack) {
    const RefusalCase& c = GetParam();
    // A declined question never reaches the network, so that case leaves the ads as they are.
    if (c.fill >= 0) AdsFilling(c.fill);
    Open(5, 1);
    viewer->OnHintButton();
    Dialog* ask = DialogShowing(HintManager::kAskAnswer);
    ASSERT_NE(ask, nullptr);
    Press(c.fill < 0 ? *ask->_btnNo : *ask->_btnYes);
    Dialog* notice = DialogShowing(RewardedVideo::kNotReadyMessage);
    EXPECT_EQ(notice != nullptr, c.fill >= 0);
    if (notice) {
        EXPECT_EQ(notice->_btnYes->TxtTitle()->text(), RewardedVideo::kOk);
    }
    // Longer than the five-second pause after a reward, so a flag that was going to come back
    // would be true by now.
    runtime->RunSeconds(6);
    EXPECT_EQ(SavedLevel(5), 1);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(InterstitialAllowed());
    EXPECT_TRUE(WatchAds().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, HintRefusalTest,
                         ::testing::Values(RefusalCase{"Declined", -1}, RefusalCase{"NoVideo", 0}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(HintManagerTest, AChapterWithoutAHintRowOffersNothing) {
    AdsOff();
    Open(3, 0);
    // Changed after Open, because Open itself indexes the hint table with its chapter and 36 has
    // no row there.
    DataManager::ChapterNumber = 36;
    viewer->OnHintButton();
    runtime->RunFrames(5);
    EXPECT_FALSE(AnyDialog());
    EXPECT_FALSE(PanelShown());
    // The press clears the flag even when there is nothing to offer.
    EXPECT_FALSE(InterstitialAllowed());
}

struct WatchCase {
    int chapter;
    int level;
    int picture;  // entry of HintButtonImages shown; -1: the picture is left alone
    int hides;    // of the hint icon
};

class HintWatchTest : public HintManagerTest, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(HintWatchTest, TheChapterDecidesTheButtonPictureAndTheIcon) {
    const WatchCase& c = GetParam();
    Open(c.chapter, c.level);
    // Read before the longer run below, as the reference for the cases whose picture is -1.
    const auto authored = ButtonPicture();
    auto* icon = engine::FindObjectOfType<FakeHintIcon>();
    runtime->RunFrames(7);  // a little over 0.1 s
    EXPECT_EQ(ButtonPicture(), c.picture < 0
                                   ? authored
                                   : viewer->HintButtonImages[static_cast<std::size_t>(c.picture)]);
    EXPECT_EQ(icon->hides, c.hides);
    // About half a second, which covers several checks by the viewer; none of them may call Hide
    // again.
    runtime->RunFrames(30);
    EXPECT_EQ(icon->hides, c.hides) << "only when the chapter changes";
}

// In chapters 3 and 11, levels 0 and 1 give picture 0, level 2 gives picture 1 and level -1
// changes nothing. Chapters 17 and 26 keep their picture whatever the level here, and of the two
// only 17 hides the icon.
INSTANTIATE_TEST_SUITE_P(Chapters, HintWatchTest,
                         ::testing::Values(WatchCase{3, 0, 0, 0}, WatchCase{3, 1, 0, 0},
                                           WatchCase{11, 2, 1, 0}, WatchCase{3, -1, -1, 0},
                                           WatchCase{17, 0, -1, 1}, WatchCase{26, 1, -1, 0}));

TEST_F(HintManagerTest, EnteringALabyrinthChapterLaterHidesTheIconWithinATenthOfASecond) {
    Open(3, 0);
    auto* icon = engine::FindObjectOfType<FakeHintIcon>();
    // Lets the viewer settle on chapter 3 first, so that 16 counts as a change. The total of 1
    // below also shows that chapter 3 did not hide the icon.
    runtime->RunFrames(10);
    DataManager::ChapterNumber = 16;
    runtime->RunFrames(7);
    EXPECT_EQ(icon->hides, 1);
}

}  // namespace
