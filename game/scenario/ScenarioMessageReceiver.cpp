/*
 * Carries out the commands the story script sends and steers the story scene from loading to its
 * end. OnDoCommand picks the handler by the command's name, and OnWait tells the engine whether
 * the command still holds the script, as a chapter banner does. Completed and DeadEnd leave the
 * chapter number and the dead-end flag behind; OnEndScenario later reads both to choose the next
 * scene, and OnDestroy reads the flag to decide whether the auto save goes. Loading starts in
 * Awake, and its failure callbacks lead to one of two dialogs.
 */
#include "game/scenario/ScenarioMessageReceiver.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "ads/GameAdManager.h"
#include "analytics/FirebaseManager.h"
#include "game/chart/ChartManager.h"
#include "game/scenario/ChapterStart.h"
#include "game/scenario/HintIcon.h"
#include "game/scenario/LocationName.h"
#include "game/scenario/RedWindow.h"
#include "game/scenario/ScenarioEngineLink.h"
#include "game/scenes/ChangeScene.h"
#include "game/scenes/Dialog.h"
#include "game/scenes/GameManager.h"
#include "game/scenes/SceneTransition.h"
#include "game/state/DataManager.h"
#include "game/state/MasterTables.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TextFormat.h"
#include "platform/scenario/AutoSave.h"

namespace {

constexpr const char* kLog = "[ScenarioMessageReceiver]";
constexpr const char* kTitleScene = "title";
constexpr const char* kChartScene = "chart_New";
constexpr const char* kDeadEndScene = "deadend";
constexpr const char* kEndRollScene = "EndRoll";

bool IsPieceChapter(std::int32_t n) {
    return std::ranges::find(ChartManager::PieceChapters, n) != ChartManager::PieceChapters.end();
}

// Commands whose screens are not in the game yet leave this line and let the script go on.
void LogPending(const std::string& what) {
    engine::Debug::LogWarning(std::string(kLog) + " not in the game yet: " + what);
}

// The script's chapter numbers: an optionally signed decimal integer, blanks around it allowed.
// Anything else is an error of the script, thrown so that the command stops here.
std::int32_t ParseNumber(const std::string& text) {
    auto begin = text.begin();
    auto end = text.end();
    while (begin != end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    while (end != begin && std::isspace(static_cast<unsigned char>(*(end - 1)))) --end;
    std::string_view digits(text.data() + (begin - text.begin()),
                            static_cast<std::size_t>(end - begin));
    // from_chars takes a minus sign but neither a plus nor leading blanks, so both are removed
    // first: " +12 " is trimmed to "+12", becomes "12" and gives 12.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int32_t value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Empty text, a value outside 32 bits and leftover characters all end here. For "12a" the
    // parse stops at the "a", short of the end, so the text is refused rather than cut to 12.
    if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size()) {
        throw std::invalid_argument("Input string was not in a correct format: \"" + text + "\"");
    }
    return value;
}

// Works on unsigned char because tolower is undefined for negative values, which bytes of
// non-ASCII text can be where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Searches by the row's own ChapterNumber, not by its position, and gives null when no row carries
// the number. The pointer leads into the storage's own list, so writing through it changes the
// record; do not keep it across a change of the list's size.
Progress* FindRow(Storage& storage, std::int32_t chapterNumber) {
    auto& rows = storage.ProgressDataList;
    auto it = std::find_if(rows.begin(), rows.end(),
                           [&](const Progress& p) { return p.ChapterNumber == chapterNumber; });
    return it == rows.end() ? nullptr : &*it;
}

// The title as the only scene, with the chart added over it.
void ToTitleWithChart() {
    SceneTransition::Run([] {
        // Must come before the chart: this load replaces the open scenes, so a chart added earlier
        // would go with them.
        engine::SceneManager::LoadScene(kTitleScene);
        if (engine::SceneManager::IsRegistered(kChartScene)) {
            engine::SceneManager::LoadScene(kChartScene, engine::LoadSceneMode::Additive);
        } else {
            LogPending(std::string("the chart scene ") + kChartScene);
        }
    });
}

}  // namespace

void ScenarioMessageReceiver::Awake() {
    // The loads end on a later frame, possibly after the story scene has gone.
    engine::Ref<ScenarioMessageReceiver> self(this);
    // The cached manifest is tried first. When it fails, an engine that can download goes on to
    // LoadDownload, whose own failure opens the retry dialog; otherwise the player gets the dialog
    // that leads back to the title.
    engine->LoadCachedManifest([self] {
        if (!self) return;
        if (!self->engine->CanDownload()) return self->OnPackUnreadable();
        self->engine->LoadDownload([self] {
            if (self) self->OnLoadFailed();
        });
    });
}

void ScenarioMessageReceiver::OnPackUnreadable() {
    engine::GameObject* canvas = engine::GameObject::Find(kDialogCanvasName);
    if (!canvas)
        throw engine::NullReferenceError(std::string(kLog) + " the scene has no " +
                                         kDialogCanvasName);
    const std::string message =
        engine::TextFormat::Format(kPackDamagedMessage, {engine->LoadProblem()});
    Dialog::ShowAsObservable(canvas->transform(), message, std::string(kBackToTitleCaption))
        .SelectMany([](Dialog* dialog) { return dialog->OnClickYesAsObservable(); })
        .Subscribe([](rx::Unit) { SceneTransition::LoadScene(kTitleScene); });
}

// The listener holds a bare this, so it must not outlast the component: OnDisable takes it off
// again by the id kept here.
void ScenarioMessageReceiver::OnEnable() {
    if (engine) endListener_ = engine->AddEndScenarioListener([this] { OnEndScenario(); });
}

void ScenarioMessageReceiver::OnDisable() {
    if (endListener_ && engine) engine->RemoveEndScenarioListener(endListener_);
    // 0 stands for no listener, so a second OnDisable does not remove the same id again.
    endListener_ = 0;
}

void ScenarioMessageReceiver::Update() {
    // The engine drops the trigger at the end of every frame, so it is raised anew on each one. It
    // is not raised while the loading view is up, which keeps a step waiting for custom input from
    // going on behind it.
    if (!engine->IsInputTrigCustom() && !engine->IsLoadingViewActive())
        engine->IsInputTrigCustom(true);
}

// Each retry passes this same method as its failure callback, so the dialog comes back as often as
// the download fails. A retry goes straight to LoadDownload and does not try the cached manifest
// again.
void ScenarioMessageReceiver::OnLoadFailed() {
    engine::GameObject* canvas = engine::GameObject::Find(kDialogCanvasName);
    if (!canvas)
        throw engine::NullReferenceError(std::string(kLog) + " the scene has no " +
                                         kDialogCanvasName);
    engine::Ref<ScenarioMessageReceiver> self(this);
    Dialog::ShowAsObservable(canvas->transform(), kLoadFailedMessage, std::string(kRetryCaption))
        .SelectMany([](Dialog* dialog) { return dialog->OnClickYesAsObservable(); })
        .Subscribe([self](rx::Unit) {
            if (self)
                self->engine->LoadDownload([self] {
                    if (self) self->OnLoadFailed();
                });
        });
}

void ScenarioMessageReceiver::OnEndEditInputFiled(const std::string& paramName,
                                                  const std::string& text) {
    // An unknown name and a text of the wrong kind leave different log lines; in both cases no
    // parameter changes.
    if (!engine->HasParameter(paramName)) {
        engine::Debug::LogError(paramName + kNotFound);
        return;
    }
    if (!engine->SetParameter(paramName, text)) {
        engine::Debug::LogError(std::string(kLog) + " " + paramName + " does not take \"" + text +
                                "\"");
    }
}

// Names are matched exactly, case included. A number that does not parse throws before its command
// has changed anything, while an unknown name is only logged and the script goes on.
void ScenarioMessageReceiver::OnDoCommand(scenario::SendMessageCommand& command) {
    const std::string& name = command.name;
    const std::string& arg = command.argument;
    if (name == "DebugLog") {
        engine::Debug::Log(arg);
    } else if (name == "RedWindow") {
        RedWindowComponent->ChangeRedWindow();
    } else if (name == "NormalWindow") {
        RedWindowComponent->ChangeNormalWindow();
    } else if (name == "Answer") {
        RedWindowComponent->Answer(command);
    } else if (name == "ChapterStart") {
        std::int32_t n = ParseNumber(arg);
        // A chapter solved by its choices leaves its answer armed; carried into the next chapter,
        // an early tap on the answer window would jump back to the chapter just finished.
        if (RedWindowComponent) RedWindowComponent->AnswerClear();
        StartCoroutine(ChapterStartRoutine(n));
    } else if (name == "LocationName") {
        LocationNameComponent->Change(arg);
    } else if (name == "HideLocation") {
        LocationNameComponent->Hide();
    } else if (name == "ChangeScene") {
        ChangeSceneComponent->ChangeSceneName(arg);
    } else if (name == "DeadEnd") {
        DeadEnd(ParseNumber(arg));
    } else if (name == "Completed") {
        Completed(ParseNumber(arg));
    } else if (name == "TutorialCompleted") {
        TutorialCompleted();
    } else if (name == "HintIcon") {
        SwitchHintIcon(arg);
    } else if (name == "Chapter") {
        // Sets the number only: unlike ChapterStart it shows no banner, reports no analytics and
        // leaves IsChecked and the armed answer alone.
        DataManager::ChapterNumber = ParseNumber(arg);
    } else if (name == "NoDeadend") {
        NoDeadend(arg);
    } else if (name == "InputFileld") {
        // No text input is wired to the scenario's parameters.
    } else if (name == "EndRoll") {
        if (engine::SceneManager::IsRegistered(kEndRollScene)) {
            engine::SceneManager::LoadScene(kEndRollScene, engine::LoadSceneMode::Additive);
        } else {
            LogPending(std::string("the credits scene ") + kEndRollScene);
        }
    } else {
        engine::Debug::Log(std::string(kUnknownMessage) + name);
    }
}

void ScenarioMessageReceiver::OnWait(scenario::SendMessageCommand& command) {
    if (command.name == "InputFileld") return;
    // Only ChapterStart can hold the script, for as long as the flag is up; InputFileld keeps the
    // isWait it came with, and other commands let the script go on at once.
    command.isWait = command.name == "ChapterStart" ? IsWaitChapterStart : false;
}

// Clearing IsChecked gives the new chapter its one answer back. A number without a progress row
// still gets its banner; only the analytics event is left out.
engine::Routine ScenarioMessageReceiver::ChapterStartRoutine(std::int32_t chapterNumber) {
    DataManager::IsChecked = false;
    DataManager::ChapterNumber = chapterNumber;
    if (const Progress* row = FindRow(GameManager::Storage(), chapterNumber)) {
        FirebaseManager::StartChapter(row->ChapterNumber, MasterTables::AnalyticsTitle(*row));
    }
    // Raised before the co_await and lowered once the banner's routine has ended, so OnWait
    // reports a hold for that time. A banner that never finished would hold the script for good.
    IsWaitChapterStart = true;
    // The banner shows over the title view; the banner component closes it again.
    if (!engine->IsLoadingViewActive()) engine->OpenTitle();
    co_await ChapterStartComponent->Show(DataManager::ChapterNumber);
    IsWaitChapterStart = false;
}

// Records a finished chapter, opens the next one and saves. A dead end noted earlier is withdrawn,
// so OnDestroy then keeps the auto save.
void ScenarioMessageReceiver::Completed(std::int32_t n) {
    _endedChapterNumber = n;
    _isDeadEnded = false;
    GameManager* manager = GameManager::Instance();
    Storage& storage = manager->Storage();
    if (Progress* row = FindRow(storage, n)) {
        row->IsCompleted = true;
        DataManager::IsChecked = false;
        FirebaseManager::EndChapter(row->ChapterNumber, MasterTables::AnalyticsTitle(*row));
    } else if (n == kTutorialChapter) {
        // Reached only when no row carries the tutorial's number: its completion is kept as a flag
        // of the storage instead.
        storage.TutorialUnlock = true;
        FirebaseManager::EndChapter(kTutorialChapter, kTutorialChapterName);
    }
    // Widened to 64 bits so that n + 1 cannot overflow in the test. With 36 rows, 34 gives 35 < 36
    // and passes the size test, while 35 gives 36 and does not. A piece chapter unlocks nothing
    // after it.
    if (!IsPieceChapter(n) && static_cast<std::int64_t>(n) + 1 <
                                  static_cast<std::int64_t>(storage.ProgressDataList.size())) {
        Progress* next = FindRow(storage, n + 1);
        // The first labyrinth chapter is not opened from here, so finishing the one before it
        // leaves its lock as it was.
        if (next && next->ChapterNumber != ChartManager::LabyrinthChapters.front())
            next->IsUnlock = true;
    }
    // Comes after the changes to the storage and before the ad, so the completion is already
    // handed to the save when the ad takes the screen.
    manager->DataSave();
    GameAdManager::Instance().ShowInterstitial();
}

void ScenarioMessageReceiver::TutorialCompleted() {
    GameManager* manager = GameManager::Instance();
    manager->Storage().TutorialUnlock = true;
    manager->DataSave();
}

void ScenarioMessageReceiver::DeadEnd(std::int32_t n) {
    // Both fields are set before the scene load, because that load takes this scene away and
    // OnDestroy then reads the flag. The chapter's progress row is not touched.
    _endedChapterNumber = n;
    _isDeadEnded = true;
    if (engine::SceneManager::IsRegistered(kDeadEndScene)) {
        engine::SceneManager::LoadScene(kDeadEndScene);
    } else {
        LogPending(std::string("the dead-end scene ") + kDeadEndScene);
    }
}

void ScenarioMessageReceiver::NoDeadend(const std::string& argument) {
    std::string value = Lower(argument);
    // The icon on this object, not HintIconComponent: the scene puts one here for this command.
    if (value == "true") {
        engine::Ref<::HintIcon>(GetComponent<::HintIcon>())->Hide();
        DataManager::NoDeadend = true;
    } else if (value == "false") {
        engine::Ref<::HintIcon>(GetComponent<::HintIcon>())->Show();
        DataManager::NoDeadend = false;
    } else {
        engine::Debug::Log(kNoDeadendError);
    }
}

// Unlike NoDeadend, a word other than true or false is passed over without a log line.
void ScenarioMessageReceiver::SwitchHintIcon(const std::string& argument) {
    std::string value = Lower(argument);
    if (value == "true") {
        HintIconComponent->Show();
    } else if (value == "false") {
        HintIconComponent->Hide();
    }
}

void ScenarioMessageReceiver::OnEndScenario() {
    engine::Debug::Log(std::to_string(_endedChapterNumber));
    const std::int32_t n = _endedChapterNumber;
    // The number is the last one given by Completed or DeadEnd, or 0 when neither has run, so a
    // scenario that ends without them also goes to the chart. Chapter 8 goes there when completed;
    // after a dead end it matches neither branch and nothing is loaded here, as with a number like
    // 5.
    if ((n == 8 && !_isDeadEnded) || n == 0 || (n >= 24 && n <= 35)) {
        ToTitleWithChart();
    } else if (n == 15 || n == 23) {
        SceneTransition::LoadScene(kTitleScene);
    }
}

void ScenarioMessageReceiver::OnDestroy() {
    // A dead end ends the attempt, and the script runs on past its command into the next label
    // (the correct route) while the dead-end screen loads, saving that page: nothing is left for
    // "继续" on the title, which would lead into the answer.
    if (!_isDeadEnded) return;
    if (const auto& dir = engine::Application::persistentDataPath(); !dir.empty())
        scenario::AutoSave(scenario::AutoSave::DefaultPath(dir)).Delete();
}
