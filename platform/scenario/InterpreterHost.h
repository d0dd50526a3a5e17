#pragma once
// What the interpreter asks of the side that shows the scenario: the player component in the
// game, a recording fake in tests. Each call that starts a wait is answered later through the
// interpreter's Advance, Choose and Release calls.

#include <string>
#include <vector>

#include "platform/scenario/Stage.h"

namespace scenario {

// A page ready to show: parameters filled in, split at its click waits.
struct Page {
    std::string speaker;
    std::vector<std::string> segments;
    // Stable name of the page ("file#label:index"), used to remember which pages were read.
    std::string id;

    std::string FullText() const;
};

struct ChoiceItem {
    std::string text;
    std::size_t option = 0;  // index of the option in its menu, passed back to Choose
};

class InterpreterHost {
public:
    virtual ~InterpreterHost() = default;
    virtual void ShowPage(const Page& page) = 0;
    virtual void ShowChoices(const std::vector<ChoiceItem>& items) = 0;
    virtual void BeginMessage(const std::string& name, const std::string& argument, bool wait) = 0;
    virtual void ChangeStage(const StageCommand& command) = 0;
    virtual void BeginWait(float seconds) = 0;
    virtual void BeginWaitInput() = 0;
    virtual void ScenarioEnded() = 0;
};

}  // namespace scenario
