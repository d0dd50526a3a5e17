#pragma once
// Sets the process up from the command line (data directory, assets, language, log) and runs
// the game windowed, headless, or one of the sub-commands.

#include "app/CommandLine.h"

namespace app {

int GameMain(const CommandLine& cl);

}  // namespace app
