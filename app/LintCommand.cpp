// "velmira lint": the scenario packs' content checks, and the game's rules over the story and its
// tables.
#include <iostream>
#include <string>
#include <vector>

#include "app/GameLint.h"
#include "game/GameScenes.h"
#include "platform/scenario/Linter.h"

int RunLintCommand(const std::vector<std::string>& args) {
    // The scene check asks the game's own registry, so it knows every scene the game can load.
    game::RegisterGameScenes();
    const app::GameLintOptions options = app::ShippedGameLintOptions();
    return scenario::Linter::RunCommand(
        args, std::cout, std::cerr,
        [&](const std::filesystem::path& assets) { return app::LintGame(assets, options); });
}
