/*
 * Checks what the museum's rows show, what pressing one does to the unlock counter, and how the
 * picture panel opens and closes. Open stores an edited record, loads the museum and finds its
 * manager; PressRow then invokes a row's button, and the outcome is read from the dialogs, the
 * panel, the footer and the saved record. A second fixture loads the museum additively over a
 * running title, so that both share one GameManager and the banner, the Escape key and a late
 * video come into play. The ad behaviour has to be chosen before a row is pressed.
 */
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "game/screens/MuseumManager.h"
#include "game/screens/MuseumPanel.h"
#include "game/screens/MuseumRow.h"
#include "game/screens/RewardedVideo.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Texture2D.h"
#include "platform/ui/Input.h"
#include "platform/ui/WidgetQuery.h"

using screenstest::WatchAd;
using testsupport::SourceDir;
namespace fs = std::filesystem;

namespace {

// Entries of the shipped table used below.
constexpr int kTutorialEntry = 0;    // chapter -1
constexpr int kChapter3True = 2;     // chapter 3, completed
constexpr int kChapter3DeadEnd = 3;  // chapter 3, its dead end

class MuseumTest : public screenstest::ScreensTest {
protected:
    // The edit is applied to a freshly seeded record before the scene loads, because the rows are
    // built from what is stored. Without an edit the counter is 3 and no chapter is cleared.
    void Open(const std::function<void(Storage&)>& edit = [](Storage&) {}) {
        Prepare(edit);
        engine::SceneManager::LoadScene(game::kMuseumScene);
        runtime->RunFrames(3);
        museum = engine::FindObjectOfType<MuseumManager>();
        ASSERT_NE(museum, nullptr);
    }
    // Finds a row by the Index of its data, not by its place in the list. Search again after an
    // unlock: the list is rebuilt then, and a row pointer kept from before no longer belongs to
    // it. Null when no row has the index.
    static MuseumRow* RowOf(int index) {
        for (MuseumRow* row : engine::FindObjectsOfType<MuseumRow>()) {
            if (row->MuseumDataProperty.Value().Index == index) return row;
        }
        return nullptr;
    }
    void PressRow(int index) {
        MuseumRow* row = RowOf(index);
        ASSERT_NE(row, nullptr);
        // Invokes the handler directly, so the row needs neither to be visible nor to be clear of
        // other controls.
        row->_btnContents->onClick.Invoke();
        runtime->RunFrames(2);
    }
    // Returns a reference into s. With a temporary, as in Entry(Saved(), 0), it may only be used
    // within the same expression.
    static const MuseumData& Entry(const Storage& s, int index) {
        for (const auto& e : s.MuseumDataList) {
            if (e.Index == index) return e;
        }
        throw std::out_of_range("no entry " + std::to_string(index));
    }
    MuseumPanel* Panel() const { return museum->_museumPanel.Get(); }
    bool PanelShown() const { return museum->_museumPanel->gameObject()->activeSelf(); }

    MuseumManager* museum = nullptr;
};

struct RowCase {
    const char* name;
    int entry;
    std::function<void(Storage&)> edit;
    bool titled;       // shows its title on white
    // Null in the titled case, where it is not read.
    const char* text;  // otherwise, on the disabled colour
};

class MuseumRowTest : public MuseumTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(MuseumRowTest, ShowsWhatTheConditionAndTheUnlockAllow) {
    const RowCase& c = GetParam();
    Open(c.edit);
    MuseumRow* row = RowOf(c.entry);
    ASSERT_NE(row, nullptr);
    // A titled row takes its expected text from the record, so the test does not depend on the
    // wording of the table.
    if (c.titled) {
        EXPECT_EQ(row->_textTitle->text(), Entry(GameManager::Storage(), c.entry).Title);
        EXPECT_EQ(row->_imageBackgound->color(), ui::Color::white());
    } else {
        EXPECT_EQ(row->_textTitle->text(), c.text);
        EXPECT_EQ(row->_imageBackgound->color(), row->_disabledColor);
    }
}

// Sets the flag alone and leaves the counter and the condition untouched, which lets a case
// combine an unlocked entry with an unmet condition.
void Unlocked(Storage& s, int index) {
    for (auto& e : s.MuseumDataList) {
        if (e.Index == index) e.IsUnlock = true;
    }
}

// Entries 2 and 3 belong to the same chapter but follow different flags: IsDeadEnd makes entry 3
// unlockable and leaves entry 2 locked, and IsCompleted does not open entry 3. Each case changes
// just the flags it needs on a fresh record.
INSTANTIATE_TEST_SUITE_P(
    Entries, MuseumRowTest,
    ::testing::Values(
        RowCase{"TutorialUnfinished", kTutorialEntry, [](Storage&) {}, false, MuseumRow::kLocked},
        RowCase{"TutorialFinished", kTutorialEntry, [](Storage& s) { s.TutorialUnlock = true; },
                false, MuseumRow::kUnlockable},
        RowCase{"DeadEndEntryAfterCompletion", kChapter3DeadEnd,
                [](Storage& s) { MuseumTest::Row(s, 3).IsCompleted = true; }, false,
                MuseumRow::kLocked},
        RowCase{"DeadEndEntryAfterTheDeadEnd", kChapter3DeadEnd,
                [](Storage& s) { MuseumTest::Row(s, 3).IsDeadEnd = true; }, false,
                MuseumRow::kUnlockable},
        RowCase{"TrueEntryAfterTheDeadEnd", kChapter3True,
                [](Storage& s) { MuseumTest::Row(s, 3).IsDeadEnd = true; }, false,
                MuseumRow::kLocked},
        RowCase{"ChapterWithoutARow", 99,
                [](Storage& s) {
                    // The index 99 is outside the entries used elsewhere here, so RowOf(99) finds
                    // this one. The test grants it no progress, and it must read as locked.
                    s.MuseumDataList.emplace_back(99, static_cast<Chapter>(9), Route::True, "九",
                                                  "museum_00", "完成第九章");
                },
                false, MuseumRow::kLocked},
        RowCase{"UnlockedAndClear", kChapter3True,
                [](Storage& s) {
                    // Both flags are needed for the title. The last case sets only IsUnlock and
                    // gets the locked text, so the condition is looked at even for an unlocked
                    // entry.
                    MuseumTest::Row(s, 3).IsCompleted = true;
                    Unlocked(s, kChapter3True);
                },
                true, nullptr},
        RowCase{"UnlockedButNoLongerClear", kChapter3True,
                [](Storage& s) { Unlocked(s, kChapter3True); }, false, MuseumRow::kLocked}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MuseumTest, UnlockingSpendsAPointShowsThePictureAndRebuildsTheList) {
    Open([](Storage& s) {
        // Starts at 2 instead of the full 3, so that the footer can only be right if it reads the
        // record.
        s.MuseumUnlockCount = 2;
        Row(s, 3).IsDeadEnd = true;
    });
    EXPECT_EQ(museum->_txtFooter->text(), "完成条件可解锁资料（2/3）");
    PressRow(kChapter3DeadEnd);
    Dialog* ask = DialogShowing("要看这份资料吗？（2/3）");
    ASSERT_NE(ask, nullptr);
    Press(*ask->_btnYes);

    // Parsed from the stored text, so the checks below also prove that the unlock was written.
    // Keeping it in a local lets several checks use it.
    Storage saved = Saved();
    EXPECT_EQ(saved.MuseumUnlockCount, 1);
    EXPECT_TRUE(Entry(saved, kChapter3DeadEnd).IsUnlock);
    // The other entry of the same chapter must stay as it was: an unlock goes by entry, not by
    // chapter.
    EXPECT_FALSE(Entry(saved, kChapter3True).IsUnlock);
    EXPECT_TRUE(PanelShown());
    ASSERT_NE(Panel()->_imageGraphics->sprite(), nullptr);
    EXPECT_EQ(Panel()->_imageGraphics->sprite()->name(), Entry(saved, kChapter3DeadEnd).ImageName);
    EXPECT_EQ(museum->_txtFooter->text(), "完成条件可解锁资料（1/3）");
    // Looked up anew, since the unlock has replaced the row that was pressed.
    EXPECT_EQ(RowOf(kChapter3DeadEnd)->_textTitle->text(), Entry(saved, kChapter3DeadEnd).Title);
    EXPECT_EQ(engine::FindObjectsOfType<MuseumRow>().size(), saved.MuseumDataList.size())
        << "the old rows are gone";
    // A point was left to spend, so no video was involved.
    EXPECT_TRUE(WatchAds().empty());

    Panel()->_buttonClose->onClick.Invoke();
    EXPECT_FALSE(PanelShown());
}

TEST_F(MuseumTest, DecliningTheUnlockKeepsThePoint) {
    // Meets the tutorial entry's condition, so that the press leads to the unlock question and not
    // to the notice about the condition.
    Open([](Storage& s) { s.TutorialUnlock = true; });
    PressRow(kTutorialEntry);
    Press(*DialogShowing("要看这份资料吗？（3/3）")->_btnNo);
    EXPECT_EQ(Saved().MuseumUnlockCount, 3);
    EXPECT_FALSE(Entry(Saved(), kTutorialEntry).IsUnlock);
    EXPECT_FALSE(PanelShown());
}

TEST_F(MuseumTest, AnUnmetConditionIsExplainedWhileThereArePoints) {
    // The seeded record still has three points. With none left, the press would ask about a refill
    // instead of naming the condition.
    Open();
    PressRow(kChapter3DeadEnd);
    Dialog* notice = DialogShowing("-条件-\n到达第三章的死路");
    ASSERT_NE(notice, nullptr);
    // The notice has to hang under the museum's own dialog parent, not under one from another
    // scene.
    EXPECT_EQ(notice->gameObject()->transform()->parent(), museum->_dialogParent.Get());
    EXPECT_EQ(notice->_btnYes->TxtTitle()->text(), MuseumManager::kOk);
    EXPECT_FALSE(notice->_btnNo->gameObject()->activeSelf());
}

TEST_F(MuseumTest, AnEmptyCounterIsRefilledForAVideoWhateverTheEntry) {
    AdsOff();
    Open([](Storage& s) { s.MuseumUnlockCount = 0; });
    // The empty counter is looked at before the condition, so even this entry brings up the refill
    // question.
    PressRow(kChapter3DeadEnd);  // its condition is not met
    Press(*DialogShowing(MuseumManager::kRefillQuestion)->_btnYes);
    Dialog* done = DialogShowing("资料解锁数目已增加。（3/3）");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->_btnYes->TxtTitle()->text(), MuseumManager::kYes);
    EXPECT_FALSE(done->_btnNo->gameObject()->activeSelf());
    // One video brings the counter from 0 to the full 3, not to 1.
    EXPECT_EQ(Saved().MuseumUnlockCount, 3);
    EXPECT_EQ(museum->_txtFooter->text(), "完成条件可解锁资料（3/3）");
    EXPECT_EQ(WatchAds(), (std::vector<WatchAd>{{"Museum", "Unlock"}}));
    EXPECT_FALSE(Entry(Saved(), kChapter3DeadEnd).IsUnlock) << "the player taps the entry again";
}

TEST_F(MuseumTest, AnEmptyCounterStaysEmptyWhenNoVideoCanBeShown) {
    // A network that fills nothing: agreeing leads to the notice below, and neither the counter
    // nor the analytics may change.
    AdsFilling(0);
    Open([](Storage& s) { s.MuseumUnlockCount = 0; });
    PressRow(kTutorialEntry);
    Press(*DialogShowing(MuseumManager::kRefillQuestion)->_btnYes);
    ASSERT_NE(DialogShowing(RewardedVideo::kNotReadyMessage), nullptr);
    EXPECT_EQ(Saved().MuseumUnlockCount, 0);
    EXPECT_EQ(museum->_txtFooter->text(), "完成条件可解锁资料（0/3）");
    EXPECT_TRUE(WatchAds().empty());
}

TEST_F(MuseumTest, AnUnlockedEntryOpensItsPictureWithoutAQuestion) {
    Open([](Storage& s) {
        // With no points left, this also shows that opening an unlocked entry costs nothing and
        // asks for no refill.
        s.MuseumUnlockCount = 0;
        // Relies on the first element being the tutorial entry, which is the one pressed last.
        s.MuseumDataList.front().ImageName = "no such picture";
        Unlocked(s, kTutorialEntry);
        Unlocked(s, kChapter3True);
    });
    // Chapter 3 is not completed here, so the press goes by IsUnlock alone, although the row
    // itself would show the locked text.
    PressRow(kChapter3True);
    EXPECT_FALSE(AnyDialog());
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Panel()->_imageGraphics->sprite()->name(), "museum_02");
    // Pressed while the panel still shows museum_02. The old picture has to be cleared, or it
    // would appear under the wrong entry.
    PressRow(kTutorialEntry);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Panel()->_imageGraphics->sprite(), nullptr) << "a name without a picture";
}

TEST_F(MuseumTest, InTraditionalChineseTheDocumentsAreThePapersWrittenInIt) {
    // The language is a setting of the whole process. The destructor puts it back even when an
    // ASSERT leaves the test early, so later tests do not run in the wrong language.
    struct Language {
        Language() { engine::Application::systemLanguage(engine::SystemLanguage::ChineseTraditional); }
        ~Language() { engine::Application::systemLanguage(engine::SystemLanguage::ChineseSimplified); }
    } traditional;
    const auto shipped = SourceDir() / "assets" / "Resources";
    const auto assets = scratch.assets() / "Resources";
    // The common setup copies only the CSV folder, so the tables for this language have to be
    // added before Open.
    fs::copy(shipped / "CSV_zh_TW", assets / "CSV_zh_TW", fs::copy_options::recursive);
    // The picture is supplied in both languages under the same file name. A lookup in the wrong
    // folder would therefore succeed, and only the pixels can reveal it.
    for (const char* folder : {"Museum", "Museum_zh_TW"}) {
        fs::create_directories(assets / folder);
        fs::copy(shipped / folder / "museum_02.jpg", assets / folder / "museum_02.jpg");
    }
    Open([](Storage& s) { Unlocked(s, kChapter3True); });
    PressRow(kChapter3True);
    ASSERT_TRUE(PanelShown());
    ASSERT_NE(Panel()->_imageGraphics->sprite(), nullptr);
    const auto& shown = Panel()->_imageGraphics->sprite()->texture()->pixels();
    const auto written = engine::Resources::LoadTexture("Museum_zh_TW/museum_02");
    const auto simplified = engine::Resources::LoadTexture("Museum/museum_02");
    ASSERT_TRUE(written && simplified);
    EXPECT_TRUE(shown == written->pixels());
    // Shows that the two files really differ; if they were alike, the check above would prove
    // nothing.
    EXPECT_FALSE(shown == simplified->pixels());
}

}  // namespace

namespace {

class MuseumOverTheTitleTest : public MuseumTest {
protected:
    // The title as the game has it for this: its record and fader, and the banner at the bottom
    // (advertisements on, the network filling), then the museum added over it.
    void OpenOverTheTitle(const std::function<void(Storage&)>& edit = [](Storage&) {}) {
        // The tutorial flag is set first, so a test's own edit can still override it.
        Prepare([&edit](Storage& s) {
            s.TutorialUnlock = true;
            edit(s);
        });
        // Comes before the title is loaded, so that its AdManager finds a network that can fill
        // the banner.
        AdsFilling(1);
        engine::SceneManager::RegisterScene("title", [](engine::Scene&) {
            game::AddGameManager();
            game::AddFader(0);
            engine::GameObject::Create("AdManager")->AddComponent<AdManager>();
        });
        engine::SceneManager::LoadScene("title");
        // Gives the banner time to load and appear; the tests need it on screen to show that the
        // museum's buttons stay clear of it.
        runtime->RunSeconds(2);
        ASSERT_TRUE(ui::WidgetQuery::FindControlByCaption(kBannerCaption)) << "no banner showing";
        // Taken before the museum is added, so that it is certainly the title's own manager.
        title = GameManager::Instance();
        engine::SceneManager::LoadScene(game::kMuseumScene, engine::LoadSceneMode::Additive);
        runtime->RunFrames(3);
        museum = engine::FindObjectOfType<MuseumManager>();
        ASSERT_NE(museum, nullptr);
    }
    void Key(ui::KeyCode key) {
        // The release is queued together with the press, so a second call with the same key counts
        // as a new press.
        ui::Input::QueueKeyDown(key);
        ui::Input::QueueKeyUp(key);
        runtime->RunFrames(2);
    }
    static constexpr const char* kBannerCaption = "AdMob 横幅广告（模拟）";
    GameManager* title = nullptr;
};

TEST_F(MuseumOverTheTitleTest, ItUsesTheTitlesRecordAndItsBackButtonAboveTheBannerClosesIt) {
    OpenOverTheTitle();
    // Comparing the whole list checks two things at once: there is exactly one manager, and it is
    // the title's.
    EXPECT_EQ(engine::FindObjectsOfType<GameManager>(), std::vector<GameManager*>{title});

    PressRow(kTutorialEntry);
    Press(*DialogShowing("要看这份资料吗？（3/3）")->_btnYes);
    EXPECT_EQ(Saved().MuseumUnlockCount, 2);
    // Read from the live record, so the title sees the unlock without loading anything again.
    EXPECT_TRUE(Entry(title->Storage(), kTutorialEntry).IsUnlock);
    // Leaves time for the answered question to go away, so that the click below reaches the panel.
    runtime->RunFrames(30);
    ASSERT_TRUE(PanelShown());

    // Pressed where a player sees them: the panel's "关上", then "返回标题", both clear of the
    // banner (a press on the banner would open the advertisement instead).
    ASSERT_TRUE(ui::WidgetQuery::ClickControl(game::kMuseumPanelCloseCaption));
    runtime->RunFrames(2);
    EXPECT_FALSE(PanelShown());
    auto back = ui::WidgetQuery::FindControlByCaption(game::kMuseumBackCaption);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->reachable);
    ASSERT_TRUE(ui::WidgetQuery::Click(*back));
    // The museum is not gone at once after the click; the frames let it close before the scenes
    // are checked.
    runtime->RunFrames(60);
    EXPECT_FALSE(Loaded(game::kMuseumScene));
    EXPECT_TRUE(Loaded("title"));
}

TEST_F(MuseumOverTheTitleTest, BackClosesTheNoticeThenTheDocumentThenTheMuseum) {
    OpenOverTheTitle();
    PressRow(kChapter3True);  // locked: its condition
    ASSERT_NE(DialogShowing("-条件-\n" + Entry(title->Storage(), kChapter3True).Conditions),
              nullptr);
    // Each Escape may close just the topmost thing. Here that is the notice, and the museum must
    // still be loaded afterwards.
    Key(ui::KeyCode::Escape);
    runtime->RunFrames(30);
    EXPECT_TRUE(engine::FindObjectsOfType<Dialog>().empty());
    EXPECT_TRUE(Loaded(game::kMuseumScene));

    PressRow(kTutorialEntry);
    Press(*DialogShowing("要看这份资料吗？（3/3）")->_btnYes);
    runtime->RunFrames(30);
    ASSERT_TRUE(PanelShown());
    Key(ui::KeyCode::Escape);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(Loaded(game::kMuseumScene));
    // With no dialog and no panel left, the same key now closes the museum itself.
    Key(ui::KeyCode::Escape);
    runtime->RunFrames(60);
    EXPECT_FALSE(Loaded(game::kMuseumScene));
    EXPECT_TRUE(Loaded("title"));
}

// A refill video that ends after the museum has been closed still refills the counter: the
// player watched it.
TEST_F(MuseumOverTheTitleTest, AVideoEndingAfterTheMuseumClosedStillRefillsTheCounter) {
    OpenOverTheTitle([](Storage& s) { s.MuseumUnlockCount = 0; });
    PressRow(kTutorialEntry);
    Press(*DialogShowing(MuseumManager::kRefillQuestion)->_btnYes);
    // Unloads the museum while the video page is still open, so its manager is gone by the time
    // the reward arrives.
    engine::SceneManager::UnloadSceneAsync(game::kMuseumScene);
    runtime->RunFrames(2);
    ASSERT_FALSE(Loaded(game::kMuseumScene));
    // Closing the page is what grants the reward. It has to reach the title's GameManager, which
    // outlives the museum scene.
    ClosePage();
    EXPECT_EQ(Saved().MuseumUnlockCount, GameManager::RewardUnlockMaxCount);
    EXPECT_EQ(title->Storage().MuseumUnlockCount, GameManager::RewardUnlockMaxCount);
    EXPECT_EQ(WatchAds(), (std::vector<WatchAd>{{"Museum", "Unlock"}}));
}

}  // namespace
