// "velmira lint": the scenario packs' content checks.
#include <iostream>
#include <string>
#include <vector>

#include "platform/scenario/Linter.h"

int RunLintCommand(const std::vector<std::string>& args) {
    return scenario::Linter::RunCommand(args, std::cout, std::cerr);
}
