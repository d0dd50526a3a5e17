#pragma once
// `velmira prefs ...`: read and change the player preferences of a data directory.

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// args follow "prefs": list | get KEY | set KEY VALUE [--int|--float] | delete KEY.
// The preferences must already be loaded (PlayerPrefs::Load). Returns the exit code.
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
