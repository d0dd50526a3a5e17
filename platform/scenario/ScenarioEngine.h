#pragma once
// The scenario player as a component of the story scene. It runs the loaded program on the frame
// loop: shows pages through its text playback, offers choices, hands send-message commands to the
// object the scene names, waits for time or for the custom input trigger, writes the automatic
// save at every page and tells its listeners when the scenario ends. The views read its state and
// call Tap and Choose; it knows nothing of the game.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/scenario/AutoSave.h"
#include "platform/scenario/Backlog.h"
#include "platform/scenario/Interpreter.h"
#include "platform/scenario/ParameterStore.h"
#include "platform/scenario/Program.h"
#include "platform/scenario/ReaderData.h"
#include "platform/scenario/ScenarioPack.h"
#include "platform/scenario/ScenarioUiManager.h"
#include "platform/scenario/SendMessageCommand.h"
#include "platform/scenario/TextPlayback.h"

namespace scenario {

class ScenarioEngine : public engine::Component, private InterpreterHost {
public:
    ScenarioEngine();
    ~ScenarioEngine() override;

    // Set in the scene: the object whose receivers get the send-message commands.
    engine::Ref<engine::GameObject> MessageTarget;
    // Where the automatic save and the reader data live; empty: the app's data directory.
    std::filesystem::path DataDirectory;

    // --- loading ---
    // True until a program is handed over, and again while a loader replaces it.
    bool IsLoading() const { return loading_; }
    void BeginLoading();
    // Takes the loaded program; ends loading. Whatever was running stops.
    void SetProgram(Program program);
    // The same for a whole pack, whose files the views look pictures and sounds up in.
    void SetPack(ScenarioPack pack);
    // A load that failed: loading goes on only while there is still no program at all.
    void CancelLoading() { loading_ = !hasProgram_; }
    const Program& program() const { return program_; }
    const ScenarioPack* pack() const { return pack_ ? &*pack_ : nullptr; }

    // --- starting ---
    bool StartGame();
    // While a scenario plays this is a jump (parameters, stage and history stay, as the game's
    // jump to the correct route needs); otherwise a fresh start at the label.
    bool StartLabel(const std::string& label);
    // Reads the automatic save; false when there is none or it is damaged (logged).
    bool ReadAutoSaveData();
    bool HasAutoSaveData() const { return autoSaveData_.has_value(); }
    // Continues from the save read last; with none, or one the program refuses, starts the
    // scenario from its beginning (logged).
    bool ContinueFromAutoSave();
    // Stops without an end notification.
    void Stop();
    // State of the game's own that belongs to the page (what the story armed for the answer):
    // `save` gives it for every automatic save, `restore` gets it back when the save is
    // continued, before the page shows. Either may be empty.
    void KeepWithAutoSave(std::function<nlohmann::json()> save,
                          std::function<void(const nlohmann::json&)> restore) {
        saveGameState_ = std::move(save);
        restoreGameState_ = std::move(restore);
    }
    // The page's automatic save written again, when that state changed on the page.
    void SaveGameState();

    // --- the reader ---
    void Tap();
    bool Choose(std::size_t option);
    // The reader's settings, kept in the player preferences under these keys (and read from them
    // whenever an engine wakes), so the settings screen and the story's own buttons share them.
    static constexpr const char* kTextSpeedKey = "settings.text_speed";
    static constexpr const char* kAutoDelayKey = "settings.auto_delay";
    void SetTextSpeed(float charsPerSecond);
    void SetAutoDelay(float seconds);

    // --- state the views show ---
    RunState state() const { return interpreter_.state(); }
    bool IsPlaying() const { return interpreter_.IsRunning(); }
    const TextPlayback& playback() const { return playback_; }
    const std::vector<ChoiceItem>& choices() const { return interpreter_.choices(); }
    // Changes each time a menu is offered, so a view knows when to rebuild its buttons.
    std::uint64_t choiceSerial() const { return choiceSerial_; }
    const Backlog& backlog() const { return backlog_; }
    const Stage& stage() const { return interpreter_.stage(); }
    // The command waiting on its receiver, if any.
    const SendMessageCommand* pendingCommand() const { return pending_.get(); }
    ScenarioUiManager& UiManager() { return ui_; }
    ParameterStore& Param() { return params_; }
    const ReaderData& readerData() const { return reader_; }
    SavePoint Position() const { return interpreter_.Position(); }

    // Stage changes as they happen (with their fade times), for the stage view; id to remove.
    int AddStageListener(std::function<void(const StageCommand&)> listener);
    void RemoveStageListener(int id);
    // Runs when the scenario ends, with this player.
    int AddEndScenarioListener(std::function<void(ScenarioEngine&)> listener);
    void RemoveEndScenarioListener(int id);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    // Everything saved so far is on disk when this returns (pause, quit, a scene change).
    void FlushSaves();

private:
    // InterpreterHost
    void ShowPage(const Page& page) override;
    void ShowChoices(const std::vector<ChoiceItem>& items) override;
    void BeginMessage(const std::string& name, const std::string& argument, bool wait) override;
    void ChangeStage(const StageCommand& command) override;
    void BeginWait(float seconds) override;
    void BeginWaitInput() override;
    void ScenarioEnded() override;

    void Deliver(bool first);
    void RunInterpreter();
    void Begin();
    void AnnounceStage();
    void SaveNow();
    std::filesystem::path DataDir() const;

    Program program_;
    std::optional<ScenarioPack> pack_;
    bool hasProgram_ = false;
    ParameterStore params_;
    Interpreter interpreter_;
    TextPlayback playback_;
    ScenarioUiManager ui_;
    Backlog backlog_;
    ReaderData reader_;
    std::optional<AutoSaveData> autoSaveData_;
    std::function<nlohmann::json()> saveGameState_;
    std::function<void(const nlohmann::json&)> restoreGameState_;
    std::shared_ptr<SendMessageCommand> pending_;
    float waitLeft_ = 0;
    std::uint64_t choiceSerial_ = 0;
    bool loading_ = true;
    bool saveDue_ = false;
    std::string pageId_;
    int endOfFrameHook_ = 0;
    int nextListenerId_ = 1;
    std::vector<std::pair<int, std::function<void(const StageCommand&)>>> stageListeners_;
    std::vector<std::pair<int, std::function<void(ScenarioEngine&)>>> endListeners_;
};

}  // namespace scenario
