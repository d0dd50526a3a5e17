#pragma once
// The pieces of the game that the executable's modes share: running windowed, headless, and the
// sub-commands that other layers provide.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

struct CommandLine;

int RunWindowed(const CommandLine& cl, const std::filesystem::path& dataDir);
int RunConsole(const CommandLine& cl, const std::filesystem::path& dataDir);
int RunHeadless(const CommandLine& cl, const std::filesystem::path& dataDir, std::istream& script, bool interactive);
int RunSubCommand(const std::string& name, const std::vector<std::string>& args, const std::filesystem::path& dataDir);

}  // namespace app
