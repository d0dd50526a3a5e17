/*
 * Gathers parsed scripts into one program, indexing their labels by name and collecting the
 * parameters they declare. Add works in three steps: labels, parameters, then the script itself is
 * moved in, so a script's number is its place in the order of adding. Lookups turn names back into
 * those numbers, and the entry script is held as such a number too.
 */
#include "platform/scenario/Program.h"

namespace scenario {

void Program::Add(Script script, Diagnostics& errors) {
    // The slot this script will take at the push_back below; its labels are entered with that
    // number beforehand.
    std::size_t index = scripts_.size();
    for (std::size_t i = 0; i < script.labels.size(); ++i) {
        const Label& l = script.labels[i];
        auto [it, inserted] = labels_.emplace(l.name, LabelRef{index, i});
        if (!inserted) {
            const Script& other = scripts_[it->second.script];
            const Label& first = other.labels[it->second.label];
            errors.push_back({script.fileName(), l.line,
                              "duplicate label *" + l.name + " (first at " + other.fileName() + ":" +
                                  std::to_string(first.line) + ")"});
        }
    }
    for (const Statement& s : script.statements) {
        const auto* p = std::get_if<ParamStmt>(&s);
        if (!p) continue;
        if (!declared_.Declare(p->name, p->start)) {
            const Value* before = declared_.Find(p->name);
            // Repeating a declaration with an equal start value is fine: 1 and 1 in two files
            // passes, 1 and 2 is reported.
            if (!(*before == p->start)) {
                errors.push_back({p->fileName(), p->line,
                                  "parameter " + p->name + " declared again with another start value"});
            }
        }
    }
    scripts_.push_back(std::move(script));
}

bool Program::SetEntry(std::string_view fileName) {
    auto i = FindScript(fileName);
    // An unknown name leaves the entry as it was.
    if (!i) return false;
    entry_ = *i;
    return true;
}

std::optional<ProgramCounter> Program::FindLabel(std::string_view label) const {
    // unordered_map has no heterogeneous find in C++20's library as shipped here.
    auto it = labels_.find(std::string(NormalizeLabel(label)));
    if (it == labels_.end()) return std::nullopt;
    const Script& s = scripts_[it->second.script];
    return ProgramCounter{it->second.script, s.labels[it->second.label].start};
}

std::optional<std::size_t> Program::FindScript(std::string_view fileName) const {
    for (std::size_t i = 0; i < scripts_.size(); ++i) {
        if (scripts_[i].fileName() == fileName) return i;
    }
    return std::nullopt;
}

ParameterStore Program::MakeParameters() const { return declared_; }

}  // namespace scenario
