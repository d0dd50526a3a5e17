/*
 * Finds the label block around a statement index by binary search over the ordered label starts,
 * and gives that block's end and hash; -1 stands for the statements before the first label.
 */
#include "platform/scenario/Script.h"

#include <algorithm>

#include "platform/scenario/Lexer.h"

namespace scenario {

const std::string& Script::fileName() const {
    static const std::string none;
    return file ? *file : none;
}

int Script::LabelIndexAt(std::size_t index) const {
    // With starts 0, 4, 4, 9, index 4 lands on the 9 and gives label 2, the later of the two
    // sharing a start.
    auto it = std::upper_bound(labels.begin(), labels.end(), index,
                               [](std::size_t i, const Label& l) { return i < l.start; });
    return static_cast<int>(it - labels.begin()) - 1;
}

std::size_t Script::BlockEnd(int labelIndex) const {
    std::size_t next = static_cast<std::size_t>(labelIndex + 1);
    return next < labels.size() ? labels[next].start : statements.size();
}

std::uint64_t Script::BlockHash(int labelIndex) const {
    return labelIndex < 0 ? prologueHash : labels[static_cast<std::size_t>(labelIndex)].hash;
}

std::string_view NormalizeLabel(std::string_view label) {
    label = Trim(label);
    if (!label.empty() && label.front() == '*') label = Trim(label.substr(1));
    return label;
}

}  // namespace scenario
