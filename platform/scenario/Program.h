#pragma once
// Every script of a scenario, with one table of labels across the files and the parameters the
// scripts declare. Finding a label costs the same however many there are.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scenario/Diagnostic.h"
#include "platform/scenario/ParameterStore.h"
#include "platform/scenario/Script.h"

namespace scenario {

// Where a statement is: script and statement index.
struct ProgramCounter {
    std::size_t script = 0;
    std::size_t index = 0;
    bool operator==(const ProgramCounter&) const = default;
};

class Program {
public:
    // Adds a parsed script. A label already defined in an earlier script is reported and the
    // earlier one kept; so is a parameter declared twice with different start values.
    void Add(Script script, Diagnostics& errors);

    const std::vector<Script>& scripts() const { return scripts_; }
    bool empty() const { return scripts_.empty(); }
    // The script that "start from the beginning" starts; the first added unless set.
    std::size_t entry() const { return entry_; }
    bool SetEntry(std::string_view fileName);

    // "*name" and "name" find the same label.
    std::optional<ProgramCounter> FindLabel(std::string_view label) const;
    std::optional<std::size_t> FindScript(std::string_view fileName) const;

    // A store holding every declared parameter at its start value.
    ParameterStore MakeParameters() const;
    std::size_t labelCount() const { return labels_.size(); }

private:
    struct LabelRef {
        std::size_t script;
        std::size_t label;
    };
    std::vector<Script> scripts_;
    std::unordered_map<std::string, LabelRef> labels_;
    ParameterStore declared_;
    std::size_t entry_ = 0;
};

}  // namespace scenario
