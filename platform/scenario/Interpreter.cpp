/*
 * Walks through a program one statement at a time, keeping the stage up to date and handing pages,
 * choices, waits, messages and stage changes to the host. Run goes on while the state is Running;
 * a statement that has to wait sets another state, and Advance, Choose or a Release method sets it
 * back, after which Run has to be called again unless it is still on the call stack. pc_ is the
 * next statement and current_ the one being carried out; Position turns the latter into a label
 * and an offset for a save, and Resume finds the place again.
 */
#include "platform/scenario/Interpreter.h"

#include "platform/engine/Debug.h"

namespace scenario {

std::string Page::FullText() const {
    std::string out;
    for (const auto& s : segments) out += s;
    return out;
}

Interpreter::Interpreter(const Program& program, ParameterStore& params, InterpreterHost& host)
    : program_(program), params_(params), host_(host) {}

void Interpreter::ScriptError(const Node& at, const std::string& message) const {
    engine::Debug::LogError(at.fileName() + ":" + std::to_string(at.line) + ": " + message);
}

// Sets the place and the state only; no statement is carried out until Run. An empty program goes
// straight to End.
bool Interpreter::StartFromBeginning() {
    stage_ = Stage{};
    if (program_.empty()) {
        engine::Debug::LogError("[Scenario] no script loaded to start");
        End();
        return false;
    }
    Jump({program_.entry(), 0});
    return true;
}

bool Interpreter::StartAtLabel(std::string_view label) {
    stage_ = Stage{};
    return JumpToLabel(label);
}

bool Interpreter::JumpToLabel(std::string_view label) {
    auto at = program_.FindLabel(label);
    if (!at) {
        engine::Debug::LogError("[Scenario] label *" + std::string(NormalizeLabel(label)) + " not found");
        End();
        return false;
    }
    Jump(*at);
    return true;
}

// Every check comes before the first change, so on false the interpreter is as it was and `why`
// says what is wrong. The host hears nothing of the restored stage from here.
bool Interpreter::Resume(const SavePoint& point, const Stage& stage, std::string& why) {
    std::optional<ProgramCounter> start;
    std::uint64_t hash = 0;
    std::size_t end = 0;
    if (point.label.empty()) {
        auto script = program_.FindScript(point.file);
        if (!script) {
            why = "script " + point.file + " is gone";
            return false;
        }
        start = ProgramCounter{*script, 0};
        const Script& s = program_.scripts()[*script];
        hash = s.prologueHash;
        end = s.BlockEnd(-1);
    } else {
        start = program_.FindLabel(point.label);
        if (!start) {
            why = "label *" + point.label + " is gone";
            return false;
        }
        const Script& s = program_.scripts()[start->script];
        int li = s.LabelIndexAt(start->index);
        // Labels sharing a start index: find the one by this name.
        while (li >= 0 && s.labels[static_cast<std::size_t>(li)].name != point.label) --li;
        hash = s.BlockHash(li);
        end = s.BlockEnd(li);
    }
    ProgramCounter at = *start;
    // The hash tells whether the block still reads as it did when saved. With the label at
    // statement 40 and a saved offset of 3, an unchanged block resumes at 43 and a changed one at
    // 40, since the offset may now mean another statement.
    if (hash == point.hash) {
        if (start->index + point.index > end) {
            why = "position " + std::to_string(point.index) + " is past the end of its label";
            return false;
        }
        at.index += point.index;
    } else {
        engine::Debug::LogWarning("[Scenario] *" + point.label +
                                  " changed since the save was made; resuming at its start");
    }
    stage_ = stage;
    Jump(at);
    return true;
}

void Interpreter::Stop() {
    state_ = RunState::Idle;
    choosing_ = nullptr;
    choices_.clear();
}

void Interpreter::Jump(const ProgramCounter& to) {
    pc_ = to;
    // Set here too, so that a save taken before the next Run gives the place jumped to, not the
    // one left.
    current_ = to;
    choosing_ = nullptr;
    choices_.clear();
    state_ = RunState::Running;
}

bool Interpreter::JumpTo(const std::string& label, const Node& from) {
    auto at = program_.FindLabel(label);
    if (!at) {
        ScriptError(from, "label *" + label + " not found; the scenario ends here");
        End();
        return false;
    }
    Jump(*at);
    return true;
}

// The state is set before the host is told, and a second call while Ended tells it nothing, so
// each ending is reported once.
void Interpreter::End() {
    choosing_ = nullptr;
    choices_.clear();
    if (state_ == RunState::Ended) return;
    state_ = RunState::Ended;
    host_.ScenarioEnded();
}

void Interpreter::Run() {
    // A host callback may call Run from inside Execute; that call returns at once, and the loop
    // already running goes on if the state is Running again.
    if (inRun_) return;
    inRun_ = true;
    // Bounds a script that jumps in circles without ever waiting. When the budget is used up the
    // state stays Running and pc_ keeps the place, so the next Run carries on from there.
    std::size_t budget = kStepsPerRun;
    while (state_ == RunState::Running && budget-- > 0) {
        const auto& scripts = program_.scripts();
        if (pc_.script >= scripts.size() || pc_.index >= scripts[pc_.script].statements.size()) {
            End();
            break;
        }
        current_ = pc_;
        // pc_ moves on before Execute, so a jump made there overwrites it and its target is not
        // stepped past.
        const Statement& s = scripts[pc_.script].statements[pc_.index++];
        Execute(s);
    }
    inRun_ = false;
}

std::string Interpreter::Fill(const std::vector<TextPiece>& pieces, const Node& at) const {
    std::string out;
    for (const auto& p : pieces) {
        if (p.kind == TextPiece::Kind::Literal) {
            out += p.text;
        } else if (p.kind == TextPiece::Kind::Parameter) {
            if (const Value* v = params_.Find(p.text)) out += v->ToString();
            else ScriptError(at, "unknown parameter '" + p.text + "' in text");
        }
    }
    return out;
}

// Built from the offset within the label, as in `chapter1.txt#intro:3`, so statements added before
// the label do not change it.
std::string Interpreter::PageId() const {
    SavePoint p = Position();
    return p.file + "#" + p.label + ":" + std::to_string(p.index);
}

// Counts from the label the statement stands under: statement 43 under a label at 40 gives 3.
// Before the first label it counts from the start of the script and leaves the label empty, the
// case Resume looks for first.
SavePoint Interpreter::Position() const {
    SavePoint p;
    const auto& scripts = program_.scripts();
    if (current_.script >= scripts.size()) return p;
    const Script& s = scripts[current_.script];
    int li = s.LabelIndexAt(current_.index);
    p.file = s.fileName();
    if (li >= 0) {
        const Label& l = s.labels[static_cast<std::size_t>(li)];
        p.label = l.name;
        p.index = current_.index - l.start;
    } else {
        p.index = current_.index;
    }
    p.hash = s.BlockHash(li);
    return p;
}

const Node* Interpreter::CurrentNode() const {
    const auto& scripts = program_.scripts();
    if (current_.script >= scripts.size() || current_.index >= scripts[current_.script].statements.size()) {
        return nullptr;
    }
    return &NodeOf(scripts[current_.script].statements[current_.index]);
}

void Interpreter::Execute(const Statement& statement) {
    std::visit(
        [this](const auto& n) {
            using T = std::decay_t<decltype(n)>;
            std::string error;
            if constexpr (std::is_same_v<T, TextStmt>) {
                Page page;
                page.speaker = Fill(n.speaker, n);
                page.segments.emplace_back();
                for (const auto& piece : n.text) {
                    if (piece.kind == TextPiece::Kind::ClickWait) {
                        page.segments.emplace_back();
                    } else if (piece.kind == TextPiece::Kind::Literal) {
                        page.segments.back() += piece.text;
                    } else if (const Value* v = params_.Find(piece.text)) {
                        page.segments.back() += v->ToString();
                    } else {
                        ScriptError(n, "unknown parameter '" + piece.text + "' in text");
                    }
                }
                page.id = PageId();
                // The state is set before the host is called, here and in the other waiting
                // statements: a host that answers from inside the callback, say with Advance,
                // would otherwise have its Running overwritten.
                state_ = RunState::Page;
                host_.ShowPage(page);
            } else if constexpr (std::is_same_v<T, ChoiceStmt>) {
                choices_.clear();
                for (std::size_t i = 0; i < n.options.size(); ++i) {
                    const ChoiceOption& o = n.options[i];
                    if (o.condition) {
                        auto v = o.condition->Evaluate(params_, error);
                        if (!v) {
                            Node at = n;
                            at.line = o.line;
                            ScriptError(at, error);
                            continue;
                        }
                        if (!v->AsFlag()) continue;
                    }
                    // Keeps the option's index in the script, which Choose expects: with the
                    // middle one of three hidden, the host gets 0 and 2.
                    choices_.push_back({Fill(o.text, n), i});
                }
                if (choices_.empty()) {
                    ScriptError(n, "no choice can be shown; going on past the menu");
                    return;
                }
                choosing_ = &n;
                state_ = RunState::Choice;
                host_.ShowChoices(choices_);
            } else if constexpr (std::is_same_v<T, JumpStmt>) {
                if (n.condition) {
                    auto v = n.condition->Evaluate(params_, error);
                    if (!v) return ScriptError(n, error + "; not jumping");
                    if (!v->AsFlag()) return;
                }
                JumpTo(n.target, n);
            } else if constexpr (std::is_same_v<T, ParamStmt>) {
                // Declared when the program was built.
            } else if constexpr (std::is_same_v<T, SetStmt>) {
                auto v = n.value.Evaluate(params_, error);
                if (!v) return ScriptError(n, error);
                if (!params_.Has(n.name)) return ScriptError(n, "unknown parameter '" + n.name + "'");
                if (!params_.TrySet(n.name, *v)) {
                    std::string shown = v->ToString();
                    if (shown.size() > 40) {
                        // Byte 40 exists, as the text is longer than that. With three-byte
                        // characters it is the second byte of the fourteenth, so the cut steps
                        // back to 39 and thirteen characters stay.
                        std::size_t cut = 40;  // on a character boundary, not inside one
                        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
                        shown = shown.substr(0, cut) + "...";
                    }
                    ScriptError(n, "parameter " + n.name + " cannot hold the " +
                                       Value::KindName(v->kind()) + " " + shown);
                }
            } else if constexpr (std::is_same_v<T, BackgroundStmt>) {
                StageCommand c{StageCommand::Kind::Background, {}, n.picture, 0.5f, n.fade, true};
                stage_.Apply(c);
                host_.ChangeStage(c);
            } else if constexpr (std::is_same_v<T, ShowStmt>) {
                StageCommand c{StageCommand::Kind::Show, n.id, n.picture, 0.5f, n.fade, true};
                stage_.Apply(c, n.x);
                // Apply settles where the figure stands, so the host is given the place from the
                // stage instead of the 0.5 above.
                c.x = stage_.Find(n.id)->x;
                host_.ChangeStage(c);
            } else if constexpr (std::is_same_v<T, HideStmt>) {
                StageCommand c{StageCommand::Kind::Hide, n.id, {}, 0.5f, n.fade, true};
                stage_.Apply(c);
                host_.ChangeStage(c);
            } else if constexpr (std::is_same_v<T, MusicStmt>) {
                StageCommand c{StageCommand::Kind::Music, {}, n.name, 0.5f, n.fade, n.loop};
                stage_.Apply(c);
                host_.ChangeStage(c);
            } else if constexpr (std::is_same_v<T, SoundStmt>) {
                // Not applied to the stage, so a stage restored from a save does not carry it.
                host_.ChangeStage({StageCommand::Kind::Sound, {}, n.name, 0.5f, 0, false});
            } else if constexpr (std::is_same_v<T, WaitStmt>) {
                if (n.seconds <= 0) return;
                state_ = RunState::Wait;
                host_.BeginWait(n.seconds);
            } else if constexpr (std::is_same_v<T, SendMessageStmt>) {
                // Waits for ReleaseMessage whether or not n.wait is set; the host is given the
                // flag and has to release in both cases.
                state_ = RunState::Message;
                host_.BeginMessage(n.name, n.argument, n.wait);
            } else if constexpr (std::is_same_v<T, WaitInputStmt>) {
                state_ = RunState::Input;
                host_.BeginWaitInput();
            } else if constexpr (std::is_same_v<T, EndStmt>) {
                End();
            }
        },
        statement);
}

void Interpreter::Advance() {
    // Any other state is left alone, so a stray tap cannot skip a menu or a wait; the Release
    // methods below keep the same rule.
    if (state_ == RunState::Page) state_ = RunState::Running;
}

// `option` is the index in the script, not the place in the shown list, and one that was hidden is
// refused. True means the choice was taken, even when its label is missing and the scenario ends.
bool Interpreter::Choose(std::size_t option) {
    if (state_ != RunState::Choice || !choosing_) return false;
    bool shown = false;
    for (const auto& c : choices_) shown = shown || c.option == option;
    if (!shown || option >= choosing_->options.size()) return false;
    Node at = *choosing_;
    at.line = choosing_->options[option].line;
    std::string target = choosing_->options[option].target;
    choosing_ = nullptr;
    choices_.clear();
    state_ = RunState::Running;
    JumpTo(target, at);
    return true;
}

void Interpreter::ReleaseMessage() {
    if (state_ == RunState::Message) state_ = RunState::Running;
}

void Interpreter::ReleaseWait() {
    if (state_ == RunState::Wait) state_ = RunState::Running;
}

void Interpreter::ReleaseInput() {
    if (state_ == RunState::Input) state_ = RunState::Running;
}

}  // namespace scenario
