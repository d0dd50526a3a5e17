#pragma once
// A problem found in a script, pointing at its file and line ("chapter1.txt:12: message").

#include <string>
#include <vector>

namespace scenario {

struct Diagnostic {
    std::string file;
    int line = 0;
    std::string message;

    std::string ToString() const { return file + ":" + std::to_string(line) + ": " + message; }
    bool operator==(const Diagnostic&) const = default;
};

using Diagnostics = std::vector<Diagnostic>;

}  // namespace scenario
