#pragma once
// The game's own rules over the story pack and the master tables, beside the scripts' checks:
// every chapter the chart can start has its label and its routes, every route ends where the game
// expects (a completion, a dead end, a scene change), banners, scenes, hint rows and museum
// pictures exist for what the story names, and no label or line is left where no player can
// reach it. Findings are "file:line: message", in the files a writer edits.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/scenario/Diagnostic.h"

namespace app {

struct GameLintOptions {
    // Scene names the game can load.
    std::function<bool(const std::string&)> isScene;
};

// `assetsDir` holds Resources/Scenario (the story pack) and Resources/CSV (the master tables).
scenario::Diagnostics LintGame(const std::filesystem::path& assetsDir,
                               const GameLintOptions& options);

// The options of the game as built: its registered scenes.
GameLintOptions ShippedGameLintOptions();

}  // namespace app
