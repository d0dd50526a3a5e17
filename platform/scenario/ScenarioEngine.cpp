/*
 * Drives a scenario frame by frame: LateUpdate looks at what the interpreter is stopped at (a
 * message, an input, a timed wait or a page), releases it when its condition is met and runs on to
 * the next stop. The Show, Begin and ChangeStage methods turn what the script asks for into
 * playback, voice, receiver calls and listener calls. pending_, waitLeft_ and pageId_ carry a stop
 * from one frame to the next. Showing a page also queues a save. Between BeginLoading and
 * SetProgram the methods that start or continue the story refuse.
 */
#include "platform/scenario/ScenarioEngine.h"

#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/BackgroundWriter.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/scenario/SendMessageReceiver.h"
#include "platform/voice/Voice.h"

namespace scenario {

ScenarioEngine::ScenarioEngine() : interpreter_(program_, params_, *this), ui_(playback_) {}

ScenarioEngine::~ScenarioEngine() = default;

std::filesystem::path ScenarioEngine::DataDir() const {
    return DataDirectory.empty() ? engine::Application::persistentDataPath() : DataDirectory;
}

// Settings come from two places: reader.json first, then PlayerPrefs, whose value wins where it
// has one because the reader's is passed as the fallback. Negative values are raised to 0.
void ScenarioEngine::Awake() {
    if (!DataDir().empty()) {
        reader_.Load(ReaderData::DefaultPath(DataDir()));
        playback_.settings() = reader_.settings();
    }
    auto& settings = playback_.settings();
    settings.charsPerSecond =
        std::max(0.0f, engine::PlayerPrefs::GetFloat(kTextSpeedKey, settings.charsPerSecond));
    settings.autoDelay =
        std::max(0.0f, engine::PlayerPrefs::GetFloat(kAutoDelayKey, settings.autoDelay));
    // Resets the input trigger at the end of the frame, so a press made during a page cannot
    // release an input wait reached later.
    endOfFrameHook_ = engine::Runtime::Current().AddHook(engine::FramePhase::EndOfFrame,
                                                         [this] { ui_.IsInputTrigCustom(false); });
}

void ScenarioEngine::OnDestroy() {
    // The runtime may already be gone at shutdown, and a hook of 0 means Awake never registered
    // one.
    if (auto* runtime = engine::Runtime::CurrentOrNull(); runtime && endOfFrameHook_) {
        runtime->RemoveHook(endOfFrameHook_);
    }
    endOfFrameHook_ = 0;
    FlushSaves();  // the scene changes: what this story saved is on disk before the next one reads
    voice::Voice::Stop();
    interpreter_.Stop();
}

void ScenarioEngine::BeginLoading() { loading_ = true; }

void ScenarioEngine::SetProgram(Program program) {
    // Stopped first, while the program the interpreter was running is still in place.
    Stop();
    program_ = std::move(program);
    params_ = program_.MakeParameters();
    hasProgram_ = true;
    loading_ = false;
}

void ScenarioEngine::SetPack(ScenarioPack pack) {
    // Taken out before the pack is moved into the member.
    Program program = pack.TakeProgram();
    pack_ = std::move(pack);
    SetProgram(std::move(program));
}

// Clears what belongs to the current stop and leaves the interpreter, parameters and backlog
// alone. Emptying pending_ is also how a Deliver still on the call stack learns that its command
// is over.
void ScenarioEngine::Begin() {
    pending_.reset();
    playback_.Clear();
    waitLeft_ = 0;
}

namespace {
StageCommand Command(StageCommand::Kind kind, std::string id = {}, std::string picture = {}, float x = 0.5f,
                     bool loop = true) {
    StageCommand c;
    c.kind = kind;
    c.id = std::move(id);
    c.picture = std::move(picture);
    c.x = x;
    c.loop = loop;
    return c;
}

void LogNotLoaded(const char* what) {
    engine::Debug::LogError(std::string("[Scenario] ") + what + ": the scenario has not finished loading");
}
}  // namespace

bool ScenarioEngine::StartGame() {
    if (loading_) {
        LogNotLoaded("StartGame");
        return false;
    }
    Begin();
    params_ = program_.MakeParameters();
    backlog_.Clear();
    bool ok = interpreter_.StartFromBeginning();
    // Announced before the interpreter runs, so the views are reset first and the script's opening
    // stage commands land on top.
    if (ok) AnnounceStage();
    RunInterpreter();
    return ok;
}

bool ScenarioEngine::StartLabel(const std::string& label) {
    if (loading_) {
        LogNotLoaded("StartLabel");
        return false;
    }
    // In a running scenario this is a jump: parameters, backlog and stage carry over. Otherwise it
    // is a fresh start like StartGame, from another place.
    if (interpreter_.IsRunning()) {
        Begin();
        bool jumped = interpreter_.JumpToLabel(label);
        RunInterpreter();
        return jumped;
    }
    Begin();
    params_ = program_.MakeParameters();
    backlog_.Clear();
    bool ok = interpreter_.StartAtLabel(label);
    if (ok) AnnounceStage();
    RunInterpreter();
    return ok;
}

// Only reads; ContinueFromAutoSave uses the result and empties it, so continuing a second time
// needs another read.
bool ScenarioEngine::ReadAutoSaveData() {
    autoSaveData_.reset();
    if (DataDir().empty()) return false;
    engine::BackgroundWriter::Shared().Flush();  // a save still on its way is the one to read
    autoSaveData_ = AutoSave(AutoSave::DefaultPath(DataDir())).Read();
    return autoSaveData_.has_value();
}

bool ScenarioEngine::ContinueFromAutoSave() {
    if (loading_) {
        LogNotLoaded("ContinueFromAutoSave");
        return false;
    }
    if (!autoSaveData_) {
        engine::Debug::Log("[Scenario] no automatic save to continue from; starting from the beginning");
        return StartGame();
    }
    AutoSaveData data = std::move(*autoSaveData_);
    autoSaveData_.reset();
    Begin();
    // Built aside, so params_ is replaced only once the interpreter has accepted the position.
    ParameterStore restored = program_.MakeParameters();
    restored.Restore(data.parameters);
    std::string why;
    if (!interpreter_.Resume(data.position, data.stage, why)) {
        engine::Debug::LogWarning("[Scenario] the automatic save cannot be used (" + why +
                                  "); starting from the beginning");
        return StartGame();
    }
    // Parameters, backlog and game state must all be back before RunInterpreter: the page it
    // reaches is saved at once by ShowPage, and that save would otherwise overwrite the good one
    // with stale values.
    params_ = std::move(restored);
    backlog_.Restore(data.backlog);
    if (restoreGameState_) restoreGameState_(data.game);
    AnnounceStage();
    RunInterpreter();
    return true;
}

void ScenarioEngine::AnnounceStage() {
    // The views rebuild from these without fades: cleared on a fresh start, restored on resume.
    const Stage& s = interpreter_.stage();
    ChangeStage(Command(StageCommand::Kind::Background, {}, s.background));
    // Comes before the Show commands, since after them it would take away the characters just put
    // up.
    ChangeStage(Command(StageCommand::Kind::Hide));
    for (const auto& c : s.characters) ChangeStage(Command(StageCommand::Kind::Show, c.id, c.picture, c.x));
    ChangeStage(Command(StageCommand::Kind::Music, {}, s.music, 0.5f, s.musicLoops));
}

void ScenarioEngine::Stop() {
    voice::Voice::Stop();
    interpreter_.Stop();
    Begin();
}

void ScenarioEngine::Tap() {
    // Taps count on pages alone; input waits are answered through ui_ and choices through Choose.
    if (interpreter_.state() != RunState::Page) return;
    if (playback_.skip() != SkipMode::Off) {
        // A tap while skipping means "stop here", not "next page".
        playback_.skip(SkipMode::Off);
        return;
    }
    playback_.Tap();
}

bool ScenarioEngine::Choose(std::size_t option) {
    if (!interpreter_.Choose(option)) return false;
    // Runs on at once instead of waiting for the next LateUpdate.
    RunInterpreter();
    return true;
}

// The value goes to three places: playback for the current text, reader_ for the next save of
// reader.json, and PlayerPrefs, which Awake prefers at the next start.
void ScenarioEngine::SetTextSpeed(float charsPerSecond) {
    PlaybackSettings s = playback_.settings();
    s.charsPerSecond = std::max(0.0f, charsPerSecond);
    playback_.settings() = s;
    reader_.settings(s);
    engine::PlayerPrefs::SetFloat(kTextSpeedKey, s.charsPerSecond);
    engine::PlayerPrefs::Save();
}

void ScenarioEngine::SetAutoDelay(float seconds) {
    PlaybackSettings s = playback_.settings();
    s.autoDelay = std::max(0.0f, seconds);
    playback_.settings() = s;
    reader_.settings(s);
    engine::PlayerPrefs::SetFloat(kAutoDelayKey, s.autoDelay);
    engine::PlayerPrefs::Save();
}

void ScenarioEngine::LateUpdate() {
    switch (interpreter_.state()) {
        case RunState::Message: Deliver(false); break;
        case RunState::Input:
            if (ui_.IsInputTrigCustom()) interpreter_.ReleaseInput();
            break;
        case RunState::Wait:
            // A wait of 0.5 s with frames of 0.2 s leaves 0.3, then 0.1, then -0.1, and ends on
            // the third frame. Skipping ends it at once.
            waitLeft_ -= engine::Time::deltaTime();
            if (waitLeft_ <= 0 || playback_.skip() != SkipMode::Off) {
                interpreter_.ReleaseWait();
            } else {
                engine::Runtime::WakeWithin(waitLeft_);
            }
            break;
        case RunState::Page:
            // Auto mode waits for the self-voicing to finish the page before it turns it.
            if (playback_.autoMode() && !playback_.typing() && voice::Voice::Speaking()) {
                engine::Runtime::WakeWithin(0);  // to see the voice end
            } else {
                playback_.Update(engine::Time::deltaTime());
            }
            if (playback_.finished()) {
                voice::Voice::Stop();
                // Marked when the page is turned, not when it is shown, so a page left halfway
                // stays unread. It must happen before the run below, where ShowPage replaces
                // pageId_ and hands the new mark to the writer.
                reader_.MarkRead(pageId_);
                playback_.Clear();
                interpreter_.Advance();
            }
            break;
        default: break;
    }
    RunInterpreter();
}

void ScenarioEngine::RunInterpreter() { interpreter_.Run(); }

void ScenarioEngine::SaveNow() {
    if (DataDir().empty()) return;
    AutoSaveData data;
    data.position = interpreter_.Position();
    data.parameters = params_.ToJson();
    data.stage = interpreter_.stage();
    data.backlog = backlog_.ToJson();
    if (saveGameState_) {
        data.game = saveGameState_();
        // Whatever else the callback returns is replaced, so a save made with a callback holds an
        // object.
        if (!data.game.is_object()) data.game = nlohmann::json::object();
    }
    auto& writer = engine::BackgroundWriter::Shared();
    AutoSave(AutoSave::DefaultPath(DataDir())).WriteLater(data, writer);
    reader_.Save(ReaderData::DefaultPath(DataDir()), writer);
}

void ScenarioEngine::SaveGameState() {
    // Away from a page the call does nothing; the next page shown saves anyway.
    if (interpreter_.state() == RunState::Page) SaveNow();
}

// Makes no new automatic save: it queues the reader's data and waits until the writer has put down
// that and whatever was queued before.
void ScenarioEngine::FlushSaves() {
    if (DataDir().empty()) return;
    reader_.Save(ReaderData::DefaultPath(DataDir()));
    engine::BackgroundWriter::Shared().Flush();
}

void ScenarioEngine::OnApplicationPause(bool paused) {
    if (paused) FlushSaves();  // a paused app may be killed without another word
}

void ScenarioEngine::OnApplicationQuit() { FlushSaves(); }

void ScenarioEngine::ShowPage(const Page& page) {
    pageId_ = page.id;
    // The save points at this page and holds the history before it, so a resumed page is not
    // listed twice.
    SaveNow();
    backlog_.Add({page.speaker, page.FullText()});
    // Asked before the page is turned, so the answer concerns earlier readings.
    playback_.Begin(page, reader_.IsRead(page.id));
    // Skipping pages goes faster than anyone can listen.
    if (playback_.skip() == SkipMode::Off) voice::Voice::Speak({page.speaker, page.FullText()});
}

void ScenarioEngine::ShowChoices(const std::vector<ChoiceItem>&) {
    ++choiceSerial_;
    // Skipping never chooses for the reader.
    if (playback_.skip() != SkipMode::Off) playback_.skip(SkipMode::Off);
    playback_.Clear();
}

void ScenarioEngine::BeginMessage(const std::string& name, const std::string& argument, bool wait) {
    auto command = std::make_shared<SendMessageCommand>();
    command->name = name;
    command->argument = argument;
    command->isWait = wait;
    // The script position is kept for the warning given when no receiver is found.
    if (const Node* at = interpreter_.CurrentNode()) {
        command->file = at->fileName();
        command->line = at->line;
    }
    pending_ = command;
    // Delivered right away, so a command that does not wait is over without costing a frame.
    Deliver(true);
}

// Hands the pending command to the receivers on the target: OnDoCommand on the first delivery
// alone, OnWait on that one and again each frame until the command is released. With no receiver,
// or after a failure, it is released so the story cannot hang.
void ScenarioEngine::Deliver(bool first) {
    // A second owner keeps the command alive when a receiver's call resets or replaces pending_.
    std::shared_ptr<SendMessageCommand> command = pending_;
    if (!command) return;
    auto release = [&] {
        // Releases only its own command; if another has taken its place, the interpreter is
        // waiting on that one.
        if (pending_ == command) {
            pending_.reset();
            interpreter_.ReleaseMessage();
        }
    };
    std::vector<std::pair<engine::Component*, SendMessageReceiver*>> receivers;
    if (engine::GameObject* target = MessageTarget.Get(); target && target->activeInHierarchy()) {
        for (const auto& c : target->components()) {
            auto* r = dynamic_cast<SendMessageReceiver*>(c.get());
            if (r && c->IsAlive() && !c->IsDestroyPending()) receivers.emplace_back(c.get(), r);
        }
    }
    if (receivers.empty()) {
        engine::Debug::LogWarning("[Scenario] " + command->file + ":" + std::to_string(command->line) +
                                  ": no receiver for send-message command " + command->name +
                                  "; going on");
        return release();
    }
    bool ok = true;
    if (first) {
        for (auto& entry : receivers) {
            SendMessageReceiver* receiver = entry.second;
            // The call stands left of the && so that a failure in one receiver does not keep the
            // next from being called.
            ok = engine::Runtime::Guarded(entry.first->TypeName() + ".OnDoCommand",
                                          [&] { receiver->OnDoCommand(*command); }) && ok;
        }
    }
    // The receiver may have started the scenario elsewhere; this command is then done with.
    if (pending_ != command) return;
    for (auto& entry : receivers) {
        SendMessageReceiver* receiver = entry.second;
        ok = engine::Runtime::Guarded(entry.first->TypeName() + ".OnWait", [&] { receiver->OnWait(*command); }) && ok;
    }
    if (!ok) {
        engine::Debug::LogError("[Scenario] send-message command " + command->name +
                                " failed in its receiver; going on");
        return release();
    }
    // Read after OnWait has run, so a receiver ends the wait by clearing isWait. A command sent
    // without waiting passes here during its first delivery.
    if (!command->isWait) release();
}

void ScenarioEngine::ChangeStage(const StageCommand& command) {
    // Works on a copy, so a listener may add or remove listeners while being called; one removed
    // midway still gets this command.
    auto listeners = stageListeners_;
    for (auto& entry : listeners) {
        auto& fn = entry.second;
        engine::Runtime::Guarded("ScenarioEngine stage listener", [&] { fn(command); });
    }
}

void ScenarioEngine::BeginWait(float seconds) {
    waitLeft_ = seconds;
    // When skipping, the wait is over before it starts; otherwise LateUpdate counts it down.
    if (playback_.skip() != SkipMode::Off) interpreter_.ReleaseWait();
}

void ScenarioEngine::BeginWaitInput() {
    // A trigger already set in this frame counts, since the end-of-frame hook would clear it
    // before the next LateUpdate.
    if (ui_.IsInputTrigCustom()) interpreter_.ReleaseInput();
}

void ScenarioEngine::ScenarioEnded() {
    pending_.reset();
    playback_.Clear();
    // A finished scenario has nothing to continue.
    if (!DataDir().empty()) {
        AutoSave(AutoSave::DefaultPath(DataDir())).DeleteLater(engine::BackgroundWriter::Shared());
        reader_.Save(ReaderData::DefaultPath(DataDir()));
    }
    // Called last, with the pending command and page already cleared and the save's removal
    // queued, and from a copy for the same reason as in ChangeStage.
    auto listeners = endListeners_;
    for (auto& entry : listeners) {
        auto& fn = entry.second;
        engine::Runtime::Guarded("OnEndScenario", [&] { fn(*this); });
    }
}

int ScenarioEngine::AddStageListener(std::function<void(const StageCommand&)> listener) {
    // Both listener lists draw from one counter, so an id belongs to one list and the other list's
    // remove method ignores it.
    stageListeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void ScenarioEngine::RemoveStageListener(int id) {
    std::erase_if(stageListeners_, [id](const auto& p) { return p.first == id; });
}

int ScenarioEngine::AddEndScenarioListener(std::function<void(ScenarioEngine&)> listener) {
    endListeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void ScenarioEngine::RemoveEndScenarioListener(int id) {
    std::erase_if(endListeners_, [id](const auto& p) { return p.first == id; });
}

}  // namespace scenario
