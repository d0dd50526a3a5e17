#pragma once
// One parsed script file: its statements in order and the labels that point into them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenario/Statement.h"

namespace scenario {

struct Label {
    std::string name;    // without the leading '*'
    std::size_t start = 0;  // index of the label's first statement
    int line = 0;
    // Hash of the structure of the label's statements (comments, blank lines and the words a
    // reader sees left out): a saved position inside the label is only trusted while this is
    // unchanged, and a translation of the label keeps it.
    std::uint64_t hash = 0;
};

class Script {
public:
    std::shared_ptr<const std::string> file;
    std::vector<Statement> statements;
    std::vector<Label> labels;        // in source order, so `start` never decreases
    std::uint64_t prologueHash = 0;   // statements before the first label
    std::uint64_t contentHash = 0;    // the whole file

    const std::string& fileName() const;
    // Index into `labels` of the label that holds statement `index`, or -1 for the prologue.
    int LabelIndexAt(std::size_t index) const;
    // First statement index after the block that starts at label `labelIndex` (-1: prologue).
    std::size_t BlockEnd(int labelIndex) const;
    std::uint64_t BlockHash(int labelIndex) const;
};

// A label as asked for: "*name" and "name" are the same label.
std::string_view NormalizeLabel(std::string_view label);

}  // namespace scenario
