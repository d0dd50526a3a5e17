#pragma once
// Content checks for writers and CI: every scenario pack under an asset root, its manifest
// against its files, every script line, jumps and choices to missing labels, duplicate labels,
// parameters nobody declared, and pictures and sounds that are missing or unreadable. Problems
// are reported as "file:line: message".

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/scenario/Diagnostic.h"

namespace scenario {

class Linter {
public:
    // File names in the results are `dir / <name in the pack>`.
    static Diagnostics LintPack(const std::filesystem::path& dir);
    // Every folder with a manifest below <assets>/Resources; `packs` receives them.
    static Diagnostics LintAssets(const std::filesystem::path& assetsDir,
                                  std::vector<std::filesystem::path>* packs = nullptr);

    // Checks a caller adds beside the scripts' own: the game's rules over the same asset root.
    using ExtraChecks = std::function<Diagnostics(const std::filesystem::path& assetsDir)>;

    // "velmira lint [--assets DIR] [--update-manifest]": 0 when clean, 1 when problems were
    // found, 2 when the command line is wrong.
    static int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                          const ExtraChecks& extra = {});
};

}  // namespace scenario
