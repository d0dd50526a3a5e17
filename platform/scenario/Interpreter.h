#pragma once
// Runs a program statement by statement. It stops at every statement that waits for the player or
// the game (a page, a choice, a send-message command, a timed wait, the custom input) and goes on
// when the host answers. Errors in the script are logged with file and line; a missing label ends
// the scenario instead of leaving it hanging.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenario/InterpreterHost.h"
#include "platform/scenario/Program.h"
#include "platform/scenario/SavePoint.h"
#include "platform/scenario/Stage.h"

namespace scenario {

enum class RunState { Idle, Running, Page, Choice, Message, Wait, Input, Ended };

class Interpreter {
public:
    // Statements run per Run() before yielding, so a script that loops without ever waiting
    // keeps the game responsive instead of freezing the frame.
    static constexpr std::size_t kStepsPerRun = 10000;

    Interpreter(const Program& program, ParameterStore& params, InterpreterHost& host);

    // Each start resets the stage. False (logged, scenario ended) when there is nothing to run.
    bool StartFromBeginning();
    bool StartAtLabel(std::string_view label);
    // Goes on at a label as a script's jump does: the stage stays as it is.
    bool JumpToLabel(std::string_view label);
    // Resumes at a saved position: exactly there while the label's statements are unchanged, at
    // the label's start when they changed. False, with `why` set and nothing changed, when the
    // label is gone or the position is out of range.
    bool Resume(const SavePoint& point, const Stage& stage, std::string& why);
    // Leaves the scenario without an end notification (the scene is going away).
    void Stop();

    // Runs until a statement waits or the scenario ends; re-entrant calls from the host are
    // folded into the running one.
    void Run();

    // Answers to the waits.
    void Advance();                    // the page was read
    bool Choose(std::size_t option);   // false when not choosing or no such shown option
    void ReleaseMessage();
    void ReleaseWait();
    void ReleaseInput();

    RunState state() const { return state_; }
    bool IsRunning() const { return state_ != RunState::Idle && state_ != RunState::Ended; }
    // The statement being waited on (or about to run).
    SavePoint Position() const;
    const Node* CurrentNode() const;
    const Stage& stage() const { return stage_; }
    // The choices shown, when choosing.
    const std::vector<ChoiceItem>& choices() const { return choices_; }

private:
    void Jump(const ProgramCounter& to);
    bool JumpTo(const std::string& label, const Node& from);
    void End();
    void Execute(const Statement& s);
    std::string Fill(const std::vector<TextPiece>& pieces, const Node& at) const;
    void ScriptError(const Node& at, const std::string& message) const;
    std::string PageId() const;

    const Program& program_;
    ParameterStore& params_;
    InterpreterHost& host_;
    RunState state_ = RunState::Idle;
    ProgramCounter pc_;       // next statement
    ProgramCounter current_;  // the statement last started
    Stage stage_;
    std::vector<ChoiceItem> choices_;
    const ChoiceStmt* choosing_ = nullptr;
    bool inRun_ = false;
};

}  // namespace scenario
