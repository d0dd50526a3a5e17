/*
 * Plays script commands into a ScenarioMessageReceiver inside a running engine and checks the
 * results: saved progress, analytics events, log lines, widget state and loaded scenes. The
 * fixture builds a small story scene whose engine link is a fake, so a test can end the scenario
 * or fail a load by hand. Commands mostly go through Send, which hands back the wait flag as the
 * receiver left it. Effects that take time, such as fades and banners, need frames run before they
 * are checked. The DataManager values, asset root and analytics client are shared by the whole
 * process, so SetUp sets them anew for each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FakeScenarioLink.h"
#include "ads/GameAdManager.h"
#include "game/scenario/ChapterStart.h"
#include "game/scenario/HintIcon.h"
#include "game/scenario/RedWindow.h"
#include "game/scenario/ScenarioMessageReceiver.h"
#include "game/scenes/ChangeScene.h"
#include "game/scenes/Dialog.h"
#include "game/scenes/FadeManager.h"
#include "game/scenes/GameManager.h"
#include "game/scenes/SpineContent.h"
#include "game/scenes/TransitionerImage.h"
#include "game/state/DataManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Find.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Prefabs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/firebase/FakeAnalyticsClient.h"
#include "platform/firebase/FirebaseAnalytics.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/SourceTree.h"

namespace fs = std::filesystem;
using engine::SceneManager;

namespace {

using testsupport::SourceDir;

// Title and chart can be loaded side by side, so scenes are looked up by name rather than by
// asking for the current one.
bool Loaded(const char* scene) { return SceneManager::GetSceneByName(scene) != nullptr; }

// The runtime steps 60 times a second, so 0.5 s is 30 frames, the figure the chapter start test
// counts against.
constexpr float kBannerSeconds = 0.5f;

// A banner whose one state plays for kBannerSeconds.
engine::GameObject* BuildBanner(engine::Transform* parent) {
    auto* go = engine::GameObject::Create("Banner", parent);
    auto controller = std::make_shared<ui::AnimatorController>();
    controller->AddLayer("Base Layer").AddState("Show", kBannerSeconds);
    go->AddComponent<ui::Animator>()->runtimeAnimatorController(controller);
    return go;
}

ui::Image* MakeIcon(const char* name) {
    return engine::GameObject::Create(name)->AddComponent<ui::Image>();
}

// The story scene as far as the receiver sees it: progress, a fader, the dialog canvas and the
// receiver's object with its engine link and scene changer. The title, the chart and the
// dead-end screen are markers.
class ScenarioMessageReceiverTest : public ::testing::Test {
protected:
    // Order matters: scenes and prefabs are registered before the load that uses them, and the
    // asset root and analytics client in use are remembered before they are replaced.
    void SetUp() override {
        // Named after the running test so that tests do not share data. A parameterised test's
        // name contains a slash, as in "Name/0", which makes this a nested path, so
        // create_directories is needed to make the parent too.
        data =
            fs::path(::testing::TempDir()) /
            ("smr-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of an interrupted run would otherwise still lie in the runtime's data
        // directory.
        fs::remove_all(data);
        fs::create_directories(data);
        previousAssets = engine::Resources::AssetRoot();
        engine::Resources::SetAssetRoot(SourceDir() / "assets");
        analytics = std::make_shared<firebase::FakeAnalyticsClient>(
            firebase::DependencyStatus::Available, firebase::DependencyStatus::Available);
        previousClient = firebase::FirebaseAnalytics::SetClient(analytics);
        Dialog::UnloadTemplate();
        game::RegisterSpineContent();
        engine::Prefabs::Register("smr-banner", BuildBanner);
        SceneManager::RegisterScene("smr-story", [](engine::Scene&) {
            engine::GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
            game::AddGameManager();
            game::AddFader(0);
            auto* canvas = engine::GameObject::Create(ScenarioMessageReceiver::kDialogCanvasName);
            ui::RectTransform::GetOrAdd(canvas);
            canvas->AddComponent<ui::Canvas>();
            auto* go = engine::GameObject::Create("Receiver");
            auto* link = go->AddComponent<FakeScenarioLink>();
            auto* receiver = go->AddComponent<ScenarioMessageReceiver>();
            receiver->engine = link;
            receiver->ChangeSceneComponent = go->AddComponent<ChangeScene>();
            // The story's widgets: the answer window, a banner for chapter 5 only, the hint
            // icon of the hint command and the one on the receiver's object.
            receiver->RedWindowComponent =
                engine::GameObject::Create("RedWindow")->AddComponent<RedWindow>();
            auto* banners = engine::GameObject::Create("Banners")->AddComponent<ChapterStart>();
            banners->CanvasObject = canvas;
            // The position in the list is the chapter number: the banner registered above sits at
            // index 5.
            banners->BannerTemplates = {"", "", "", "", "", "smr-banner"};
            receiver->ChapterStartComponent = banners;
            auto* icon = engine::GameObject::Create("HintIcon")->AddComponent<HintIcon>();
            icon->icon = MakeIcon("HintIconImage");
            receiver->HintIconComponent = icon;
            // The NoDeadend command switches this icon, while the HintIcon command acts on the one
            // assigned above. Separate images let a test tell the two apart.
            go->AddComponent<HintIcon>()->icon = MakeIcon("OwnIconImage");
        });
        // Markers hold nothing but a fader, since the tests only ask whether such a scene was
        // loaded.
        for (const char* marker : {"title", "chart_New", "deadend", "smr-next"}) {
            SceneManager::RegisterScene(marker, [](engine::Scene&) { game::AddFader(0); });
        }
        engine::RuntimeOptions options;
        options.dataDir = data;
        runtime = std::make_unique<engine::Runtime>(options);
        // These are static and keep what the previous test wrote. Chapter 1 is also the value that
        // rejected commands are later expected to leave in place.
        DataManager::ChapterNumber = 1;
        DataManager::IsChecked = false;
        DataManager::NoDeadend = false;
        SceneManager::LoadScene("smr-story");
        // The load and the first updates need frames to run; only then can the scene's objects be
        // looked up.
        runtime->RunFrames(2);
        receiver = engine::FindObjectOfType<ScenarioMessageReceiver>();
        link = engine::FindObjectOfType<FakeScenarioLink>();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // both pointers without checking them.
        ASSERT_TRUE(receiver && link);
    }
    // The runtime goes first, while the fake client, the asset root and the data directory it was
    // built with still exist. Only then are the earlier globals restored and the directory
    // deleted.
    void TearDown() override {
        runtime.reset();
        firebase::FirebaseAnalytics::SetClient(previousClient);
        engine::Resources::SetAssetRoot(previousAssets);
        fs::remove_all(data);
    }

    // As the engine hands a command over: "OnDoCommand", then "OnWait" at once.
    scenario::SendMessageCommand Send(const std::string& name, const std::string& argument = "",
                                      bool wait = false) {
        // The receiver changes isWait on this object, so the returned copy tells whether the
        // script would be held. If OnDoCommand throws, OnWait is not reached and nothing is
        // returned.
        scenario::SendMessageCommand command;
        command.name = name;
        command.argument = argument;
        command.isWait = wait;
        receiver->OnDoCommand(command);
        receiver->OnWait(command);
        return command;
    }

    // Parses the stored string afresh, so it proves that a save took place. GameManager::Storage()
    // would show a change in memory even if it had never been written.
    static Storage Saved() {
        return Storage::FromJson(engine::PlayerPrefs::GetString(GameManager::kStorageKey));
    }
    // Searches by chapter number because numbers have gaps and do not serve as indexes. The result
    // points into the given storage, so a temporary such as Saved() may only be used within the
    // same expression. A missing row throws and so fails the test.
    static const Progress& Row(const Storage& s, int n) {
        for (const auto& p : s.ProgressDataList) {
            if (p.ChapterNumber == n) return p;
        }
        throw std::out_of_range("no row " + std::to_string(n));
    }
    // Gives the parameters of the matching events in recorded order, so comparing the whole vector
    // also catches an event sent twice.
    std::vector<nlohmann::json> Events(const char* name) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : analytics->RecordsOf("event")) {
            if (e["name"] == name) out.push_back(e["parameters"]);
        }
        return out;
    }
    // Builds the exact parameter list expected of level_start and level_end, including order and
    // type names; a chapter sent as a string would not match.
    static nlohmann::json Level(int n, const std::string& title) {
        return nlohmann::json::array(
            {{{"name", "level"}, {"type", "int64"}, {"value", n}},
             {{"name", "level_name"}, {"type", "string"}, {"value", title}}});
    }

    fs::path data;
    fs::path previousAssets;
    std::shared_ptr<firebase::FakeAnalyticsClient> analytics;
    std::shared_ptr<firebase::AnalyticsClient> previousClient;
    std::unique_ptr<engine::Runtime> runtime;
    ScenarioMessageReceiver* receiver = nullptr;
    FakeScenarioLink* link = nullptr;
};

}  // namespace

// Completion: the row, the unlock of the next row, the save, the analytics and the interstitial,
// and where the end of the scenario then leads.
struct CompletionCase {
    // Sent as the argument of "Completed".
    int chapter;
    int next;           // the row that follows
    bool nextUnlocked;  // after the completion
    bool toTitle;
    bool withChart;
};

class CompletionTest : public ScenarioMessageReceiverTest,
                       public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(CompletionTest, MarksUnlocksSavesAndChoosesTheWayBack) {
    const CompletionCase& c = GetParam();
    engine::LogCapture log;
    // Set beforehand so that the check below shows the completion clearing it.
    DataManager::IsChecked = true;
    EXPECT_FALSE(Send("Completed", std::to_string(c.chapter)).isWait);

    Storage saved = Saved();
    EXPECT_TRUE(Row(saved, c.chapter).IsCompleted);
    EXPECT_EQ(Row(saved, c.next).IsUnlock, c.nextUnlocked);
    EXPECT_FALSE(DataManager::IsChecked);
    EXPECT_EQ(Events("level_end"),
              std::vector<nlohmann::json>{Level(c.chapter, Row(saved, c.chapter).ChapterTitle)});
    EXPECT_TRUE(log.Contains(GameAdManager::kNotInit)) << "an interstitial is asked for";

    log.Clear();
    // The link's end event is what makes the receiver pick a destination; completing a chapter
    // alone does not leave the story.
    link->EndScenario();
    EXPECT_EQ(log.Texts(engine::LogLevel::Info).at(0), std::to_string(c.chapter));
    // One second of frames, enough for a fade and the load behind it. When no transition is due,
    // it also gives an unwanted one time to show.
    runtime->RunFrames(60);
    EXPECT_EQ(Loaded("title"), c.toTitle);
    EXPECT_EQ(Loaded("chart_New"), c.withChart);
    // The story scene goes exactly when the title comes; otherwise it stays loaded.
    EXPECT_EQ(Loaded("smr-story"), !c.toTitle);
}

// The successor is the chapter number plus one, not the next row in the list. Completing 8
// therefore looks for 9, finds nothing and leaves 10 locked, while completing 0 finds 1 and
// unlocks it.
INSTANTIATE_TEST_SUITE_P(
    Chapters, CompletionTest,
    ::testing::Values(CompletionCase{3, 4, true, false, false},    // the story scene stays
                      CompletionCase{15, 16, false, true, false},  // labyrinth stays locked
                      CompletionCase{30, 31, false, true, true},   // fragments unlock nothing
                      CompletionCase{8, 10, false, true, true},    // there is no row 9
                      CompletionCase{0, 1, true, true, true}));

TEST_F(ScenarioMessageReceiverTest, TutorialCompletionUnlocksTheFirstChapter) {
    // Locked first, so that only the command can account for the unlock checked below. For chapter
    // -1 the successor is -1 + 1 = 0.
    GameManager::Storage().ProgressDataList.front().IsUnlock = false;
    Send("Completed", "-1");
    Storage saved = Saved();
    EXPECT_TRUE(saved.TutorialUnlock);
    EXPECT_TRUE(Row(saved, 0).IsUnlock);
    EXPECT_EQ(Events("level_end"), std::vector<nlohmann::json>{Level(-1, "教学说明")});
}

TEST_F(ScenarioMessageReceiverTest, NextRowIsFoundOnlyWhileTheChapterNumberIsBelowTheRowCount) {
    // Six rows: chapter 10's successor 11 exists, but 11 is not below the row count.
    auto& rows = GameManager::Storage().ProgressDataList;
    // Keeps the first four rows; the two added below bring the count to six.
    rows.resize(4);
    rows.push_back(Progress(10, "", "十", true, false, false, "", ""));
    rows.push_back(Progress(11, "", "十一", false, false, false, "", ""));
    rows[1].IsUnlock = false;
    // For chapter 10 the successor 11 fails the test against six rows and stays locked. For
    // chapter 0 the successor 1 passes and is unlocked, which shows that the lookup itself still
    // works on this list.
    Send("Completed", "10");
    Send("Completed", "0");
    Storage saved = Saved();
    EXPECT_FALSE(Row(saved, 11).IsUnlock);
    EXPECT_TRUE(Row(saved, 1).IsUnlock);
}

TEST_F(ScenarioMessageReceiverTest, CompletionWithoutARowStillSavesAndAsksForAnInterstitial) {
    engine::LogCapture log;
    Send("Completed", "9");
    EXPECT_TRUE(Row(Saved(), 10).IsUnlock) << "the row after the missing one is unlocked";
    // The event carries the title from the chapter's row, and without a row none is sent.
    EXPECT_TRUE(Events("level_end").empty());
    EXPECT_TRUE(log.Contains(GameAdManager::kNotInit));
}

TEST_F(ScenarioMessageReceiverTest, ChapterStartRecordsTheChapterAndHoldsTheScriptForOneBanner) {
    DataManager::IsChecked = true;
    scenario::SendMessageCommand command = Send("ChapterStart", "5");
    EXPECT_TRUE(command.isWait);
    EXPECT_TRUE(link->titleOpen) << "the banner shows over the title view";
    EXPECT_FALSE(DataManager::IsChecked);
    EXPECT_EQ(DataManager::ChapterNumber, 5);
    EXPECT_EQ(Events("level_start"),
              std::vector<nlohmann::json>{Level(5, Row(GameManager::Storage(), 5).ChapterTitle)});

    int frames = 0;
    // Polls OnWait once a frame, as a held script would, until the receiver clears the flag. The
    // cap of 120 frames turns a banner that never ends into a failure instead of a hang.
    while (command.isWait && frames < 120) {
        runtime->Step();
        receiver->OnWait(command);
        ++frames;
    }
    EXPECT_FALSE(command.isWait);
    EXPECT_GE(frames, static_cast<int>(kBannerSeconds * 60))
        << "held until the banner has played once";
    // At 60 frames a second the banner takes 30 frames; up to 33 are accepted to leave room for
    // starting it and noticing its end.
    EXPECT_LE(frames, static_cast<int>(kBannerSeconds * 60) + 3);
}

TEST_F(ScenarioMessageReceiverTest, ChapterStartLeavesTheTitleViewAloneWhileLoading) {
    // The title view is opened for the banner only if the loading view is not showing at that
    // moment.
    link->loadingView = true;
    Send("ChapterStart", "5");
    EXPECT_FALSE(link->titleOpen);
}

TEST_F(ScenarioMessageReceiverTest, AnswerArmsTheWindowAndAnEmptyOneKeepsTheLabel) {
    Send("Answer", "3正解");
    Send("Answer", "");
    EXPECT_EQ(receiver->RedWindowComponent->AnswerLabel, "3正解");
}

TEST_F(ScenarioMessageReceiverTest, AChapterStartDisarmsTheAnswerOfTheChapterBefore) {
    // Chapter 1 solved through its choices: its answer is still armed when chapter 2 begins.
    Send("Answer", "1正解");
    // The new chapter has to clear the label itself, because an empty Answer would leave the old
    // one armed.
    Send("ChapterStart", "2");
    EXPECT_EQ(receiver->RedWindowComponent->AnswerLabel, "");
    Send("Answer", "2正解");
    EXPECT_EQ(receiver->RedWindowComponent->AnswerLabel, "2正解");
}

TEST_F(ScenarioMessageReceiverTest, HintIconCommandShowsOrDimsTheIconInAnyCase) {
    HintIcon& icon = *receiver->HintIconComponent;
    Send("HintIcon", "TRUE");
    EXPECT_EQ(icon.icon->color().a, icon.ShowColor.a);
    EXPECT_TRUE(icon.icon->raycastTarget());
    // Sent while the icon is shown, so that treating an unknown word as false would be noticed.
    Send("HintIcon", "maybe");
    EXPECT_TRUE(icon.icon->raycastTarget()) << "other words change nothing";
    Send("HintIcon", "False");
    EXPECT_EQ(icon.icon->color().a, icon.HideColor.a);
    EXPECT_FALSE(icon.icon->raycastTarget());
}

TEST_F(ScenarioMessageReceiverTest, ChapterNumbersThatAreNotIntegersStopTheCommand) {
    const std::string before = engine::PlayerPrefs::GetString(GameManager::kStorageKey);
    for (const char* command : {"ChapterStart", "Completed", "DeadEnd", "Chapter"}) {
        // Covers no digits, a word, a fraction, trailing text and a number beyond the range of
        // int. Plain std::stoi would read "3.5" as 3 and "4x" as 4, and would report the last as
        // out_of_range rather than invalid_argument.
        for (const char* bad : {"", "abc", "3.5", "4x", "99999999999"}) {
            SCOPED_TRACE(std::string(command) + " \"" + bad + "\"");
            scenario::SendMessageCommand c;
            c.name = command;
            c.argument = bad;
            EXPECT_THROW(receiver->OnDoCommand(c), std::invalid_argument);
        }
    }
    // The number is parsed before anything is changed, so a rejected command leaves the chapter,
    // the wait flag and the saved progress as they were.
    EXPECT_EQ(DataManager::ChapterNumber, 1);
    EXPECT_FALSE(receiver->IsWaitChapterStart);
    EXPECT_EQ(engine::PlayerPrefs::GetString(GameManager::kStorageKey), before);
    Send("Chapter", " -7 ");
    EXPECT_EQ(DataManager::ChapterNumber, -7) << "blanks and a sign are read";
}

TEST_F(ScenarioMessageReceiverTest, DeadEndLoadsTheDeadEndScreenAtOnceAndTheEndStaysThere) {
    Send("Completed", "8");
    Send("DeadEnd", "8");
    EXPECT_EQ(receiver->endedChapterNumber(), 8);
    EXPECT_TRUE(receiver->isDeadEnded());
    // A single step is enough here, whereas the ChangeScene command is still fading after ten
    // frames.
    runtime->Step();
    EXPECT_TRUE(Loaded("deadend")) << "no fade before the dead-end screen";
    EXPECT_FALSE(Loaded("smr-story"));
}

TEST_F(ScenarioMessageReceiverTest, DeadEndedFinaleStartsNoTransition) {
    Send("Completed", "8");
    Send("DeadEnd", "8");
    link->EndScenario();
    // A transition would have closed the cover a step at once.
    EXPECT_EQ(FadeManager::Instance()->Transitioner()->GetComponent<TransitionerImage>()->Range(),
              0.0f);
}

TEST_F(ScenarioMessageReceiverTest, ScenarioEndingWithoutCompletionReturnsToTitleAndChart) {
    link->EndScenario();
    runtime->RunFrames(60);
    EXPECT_TRUE(Loaded("title"));
    EXPECT_TRUE(Loaded("chart_New"));
}

TEST_F(ScenarioMessageReceiverTest, EndListenerIsRemovedWhileDisabled) {
    receiver->enabled(false);
    // The receiver subscribes when enabled and unsubscribes when disabled. Exactly one listener
    // after enabling again means that the end of a scenario is not handled twice.
    EXPECT_TRUE(link->endListeners.empty());
    receiver->enabled(true);
    EXPECT_EQ(link->endListeners.size(), 1u);
}

TEST_F(ScenarioMessageReceiverTest, SwitchesReadTrueAndFalseInAnyCase) {
    engine::LogCapture log;
    HintIcon& own = *receiver->GetComponent<HintIcon>();
    // Both icons start hidden, so whichever is shown afterwards was shown by the command.
    own.Hide();
    receiver->HintIconComponent->Hide();
    // The sense is inverted: NoDeadend false shows the icon and true hides it.
    Send("NoDeadend", "false");
    EXPECT_TRUE(own.icon->raycastTarget()) << "the icon on the receiver's own object is shown";
    EXPECT_FALSE(receiver->HintIconComponent->icon->raycastTarget()) << "not the hint command's";
    // Cleared so that the final comparison covers only what follows: "TRUE" logs nothing and
    // "maybe" logs one message while leaving the flag true.
    log.Clear();
    Send("NoDeadend", "TRUE");
    EXPECT_TRUE(DataManager::NoDeadend);
    EXPECT_FALSE(own.icon->raycastTarget());
    Send("NoDeadend", "maybe");
    EXPECT_TRUE(DataManager::NoDeadend);
    EXPECT_EQ(log.Texts(engine::LogLevel::Info),
              std::vector<std::string>{ScenarioMessageReceiver::kNoDeadendError});
    Send("NoDeadend", "False");
    EXPECT_FALSE(DataManager::NoDeadend);
}

TEST_F(ScenarioMessageReceiverTest, UnknownCommandsAreLoggedAndTheScriptGoesOn) {
    engine::LogCapture log;
    // The wait flag goes in as true and must come back false, or a mistyped command would hold the
    // script for good.
    EXPECT_FALSE(Send("Foo", "", true).isWait);
    EXPECT_FALSE(Send("", "", true).isWait);
    // Command names are case-sensitive, unlike the true and false arguments, so this completes
    // nothing.
    EXPECT_FALSE(Send("completed", "3", true).isWait);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Unknown Message:Foo", "Unknown Message:",
                                                     "Unknown Message:completed"}));
    EXPECT_FALSE(Row(GameManager::Storage(), 3).IsCompleted);
}

TEST_F(ScenarioMessageReceiverTest, OnlyTheTextInputCommandKeepsTheScriptsWaitFlag) {
    // The command is matched with exactly this spelling. The flag passes through unchanged in both
    // directions, while the other commands here clear it.
    EXPECT_TRUE(Send("InputFileld", "", true).isWait);
    EXPECT_FALSE(Send("InputFileld", "", false).isWait);
    EXPECT_FALSE(Send("DebugLog", "x", true).isWait);
    EXPECT_FALSE(Send("RedWindow", "", true).isWait);
}

TEST_F(ScenarioMessageReceiverTest, TutorialCompletionSavesTheFlag) {
    Send("TutorialCompleted", "title");
    EXPECT_TRUE(Saved().TutorialUnlock);
    // Gives a scene change a full second to happen; the story scene must still be there
    // afterwards.
    runtime->RunFrames(60);
    EXPECT_TRUE(Loaded("smr-story")) << "the scene-change branch needs a flag nothing sets";
}

TEST_F(ScenarioMessageReceiverTest, SceneChangeCommandUsesTheStandardTransition) {
    Send("ChangeScene", "smr-next");
    // The fade is still running after 10 frames and has finished, with the scene replaced, by
    // frame 40.
    runtime->RunFrames(10);
    EXPECT_TRUE(Loaded("smr-story")) << "still fading";
    runtime->RunFrames(30);
    EXPECT_TRUE(Loaded("smr-next"));
    EXPECT_FALSE(Loaded("smr-story"));
}

TEST_F(ScenarioMessageReceiverTest, FailedLoadsEndInARetryDialogThatDownloadsOncePerTap) {
    // The receiver asks for the cached data by itself as the scene starts. The first failure then
    // falls back to a download without a dialog; only a failed download brings one up.
    EXPECT_EQ(link->loads, std::vector<std::string>{"cached"});
    link->FailLoad();
    EXPECT_EQ(link->loads, (std::vector<std::string>{"cached", "download"}));
    for (int attempt = 0; attempt < 2; ++attempt) {
        link->FailLoad();
        runtime->RunFrames(5);
        auto dialogs = engine::FindObjectsOfType<Dialog>();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0]->_txtTitle->text(), ScenarioMessageReceiver::kLoadFailedMessage);
        EXPECT_EQ(dialogs[0]->_btnYes->TxtTitle()->text(), ScenarioMessageReceiver::kRetryCaption);
        EXPECT_FALSE(dialogs[0]->_btnNo->gameObject()->activeSelf());
        dialogs[0]->_btnYes->onClick.Invoke();
        // Two loads came before the loop, so the count is 3 after the first tap and 4 after the
        // second: one download per tap.
        EXPECT_EQ(link->loads.size(), 3u + attempt);
        EXPECT_EQ(link->loads.back(), "download");
        // The dialog needs a moment to go away, and it must be gone before the next failure so
        // that exactly one is found again.
        runtime->RunFrames(2);
        EXPECT_TRUE(engine::FindObjectsOfType<Dialog>().empty());
    }
}

TEST_F(ScenarioMessageReceiverTest, ADamagedPackWithNowhereToDownloadFromIsNamedNotRetried) {
    link->canDownload = false;
    link->problem = "cached load failed: chapter03.txt does not match its SHA-256 in the manifest";
    link->FailLoad();
    // With canDownload false the fallback is skipped and the first failure leads straight to the
    // dialog, which carries the link's problem text.
    EXPECT_EQ(link->loads, std::vector<std::string>{"cached"}) << "no download that cannot work";
    runtime->RunFrames(5);
    auto dialogs = engine::FindObjectsOfType<Dialog>();
    ASSERT_EQ(dialogs.size(), 1u);
    const std::string shown = dialogs[0]->_txtTitle->text();
    EXPECT_NE(shown.find("故事数据已损坏"), std::string::npos) << shown;
    EXPECT_NE(shown.find("chapter03.txt does not match"), std::string::npos) << shown;
    EXPECT_EQ(dialogs[0]->_btnYes->TxtTitle()->text(), ScenarioMessageReceiver::kBackToTitleCaption);
    // This button does not retry, so the list of loads stays as it was.
    dialogs[0]->_btnYes->onClick.Invoke();
    EXPECT_EQ(link->loads, std::vector<std::string>{"cached"});
}

TEST_F(ScenarioMessageReceiverTest, InputTriggerIsRaisedOnlyWhileTheLoadingViewIsHidden) {
    link->loadingView = true;
    // Lowered by hand so that a raised trigger can only come from the receiver during the step
    // that follows.
    link->trigger = false;
    runtime->Step();
    EXPECT_FALSE(link->trigger);
    link->loadingView = false;
    runtime->Step();
    EXPECT_TRUE(link->trigger);
}

TEST_F(ScenarioMessageReceiverTest, ParameterInputNamesAMissingParameter) {
    link->parameters["玩家名"] = "侦探";
    engine::LogCapture log;
    receiver->OnEndEditInputFiled("玩家名", "林");
    // An unknown name is reported as an error and not created; the existing parameter keeps the
    // value from the call before.
    receiver->OnEndEditInputFiled("名字", "林");
    EXPECT_EQ(link->parameters.at("玩家名"), "林");
    EXPECT_EQ(link->parameters.count("名字"), 0u);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{"名字is not found"});
}
