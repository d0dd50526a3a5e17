#pragma once
// Shared by the scenario tests: a host that writes down what the interpreter asked for.

#include <string>
#include <vector>

#include "platform/scenario/Interpreter.h"
#include "platform/scenario/Parser.h"
#include "platform/scenario/Program.h"

namespace scenario::testing {

class RecordingHost : public InterpreterHost {
public:
    std::vector<std::string> events;
    std::vector<Page> pages;
    int ended = 0;

    void ShowPage(const Page& page) override {
        pages.push_back(page);
        std::string text;
        for (std::size_t i = 0; i < page.segments.size(); ++i) text += (i ? "|" : "") + page.segments[i];
        events.push_back("page " + (page.speaker.empty() ? "" : page.speaker + ": ") + text);
    }
    void ShowChoices(const std::vector<ChoiceItem>& items) override {
        std::string s = "choices";
        for (const auto& i : items) s += " [" + std::to_string(i.option) + "]" + i.text;
        events.push_back(s);
    }
    void BeginMessage(const std::string& name, const std::string& argument, bool wait) override {
        events.push_back("send " + name + " " + argument + (wait ? " wait" : ""));
    }
    void ChangeStage(const StageCommand& c) override {
        static const char* kinds[] = {"bg", "show", "hide", "bgm", "se"};
        events.push_back(std::string(kinds[static_cast<int>(c.kind)]) + " " + c.id + (c.id.empty() ? "" : " ") + c.picture);
    }
    void BeginWait(float seconds) override { events.push_back("wait " + std::to_string(seconds).substr(0, 4)); }
    void BeginWaitInput() override { events.push_back("waitinput"); }
    void ScenarioEnded() override {
        ++ended;
        events.push_back("end");
    }
};

// A program from (file name, text) pairs; parse and link errors fail the calling test.
inline Program BuildProgram(std::initializer_list<std::pair<std::string, std::string>> files,
                            Diagnostics* errors = nullptr) {
    Program program;
    Diagnostics all;
    for (const auto& [name, text] : files) {
        auto parsed = Parser::Parse(name, text);
        all.insert(all.end(), parsed.errors.begin(), parsed.errors.end());
        program.Add(std::move(parsed.script), all);
    }
    if (errors) *errors = all;
    return program;
}

// A program, its parameters and an interpreter over a recording host.
struct Harness {
    explicit Harness(Program p) : program(std::move(p)), params(program.MakeParameters()), interpreter(program, params, host) {}
    Program program;
    ParameterStore params;
    RecordingHost host;
    Interpreter interpreter;

    // Runs; then keeps answering every wait (pages read, messages released ...) until the
    // scenario ends or `choose` is needed; returns the events.
    std::vector<std::string> Play(std::vector<std::size_t> picks = {}, int maxSteps = 200) {
        interpreter.Run();
        std::size_t pick = 0;
        for (int i = 0; i < maxSteps && interpreter.IsRunning(); ++i) {
            switch (interpreter.state()) {
                case RunState::Page: interpreter.Advance(); break;
                case RunState::Message: interpreter.ReleaseMessage(); break;
                case RunState::Wait: interpreter.ReleaseWait(); break;
                case RunState::Input: interpreter.ReleaseInput(); break;
                case RunState::Choice:
                    if (pick >= picks.size()) return host.events;
                    interpreter.Choose(picks[pick++]);
                    break;
                default: break;
            }
            interpreter.Run();
        }
        return host.events;
    }
};

}  // namespace scenario::testing
