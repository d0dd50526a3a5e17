#pragma once
// Reads a script's text into its syntax tree. Lines that do not parse are left out of the tree
// and reported, each with its file and line, so one typo never hides the rest of a chapter.

#include <string>
#include <string_view>

#include "platform/scenario/Diagnostic.h"
#include "platform/scenario/Script.h"

namespace scenario {

struct ParseResult {
    Script script;
    Diagnostics errors;
};

class Parser {
public:
    static ParseResult Parse(const std::string& fileName, std::string_view source);

    // Script commands, without the '@', in the order the format documents them.
    static const std::vector<std::string_view>& CommandNames();
};

}  // namespace scenario
