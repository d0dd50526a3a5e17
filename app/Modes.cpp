#include <iostream>

#include "app/HeadlessDriver.h"
#include "app/SubCommands.h"
#include "game/GameScenes.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"

#if HAVE_XPREFSCOMMAND
int RunXPrefsCommand(const std::vector<std::string>& args);
#endif
#if HAVE_LINTCOMMAND
int RunLintCommand(const std::vector<std::string>& args);
#endif

namespace app {

namespace {

engine::RuntimeOptions Options(const std::filesystem::path& dataDir, engine::ClockKind clock) {
    engine::RuntimeOptions o;
    o.clock = clock;
    o.dataDir = dataDir;
    return o;
}

}  // namespace

int RunSubCommand(const std::string& name, const std::vector<std::string>& args, const std::filesystem::path& dataDir) {
    std::vector<std::string> withDir = args;
    withDir.push_back("--data-dir");
    withDir.push_back(dataDir.string());
#if HAVE_XPREFSCOMMAND
    if (name == "xprefs") return RunXPrefsCommand(withDir);
#endif
#if HAVE_LINTCOMMAND
    if (name == "lint") return RunLintCommand(args);
#endif
    std::cerr << "velmira: the \"" << name << "\" command is not part of this build\n";
    return 2;
}

int RunHeadless(const std::filesystem::path& dataDir, std::istream& script, bool interactive) {
    engine::Runtime runtime(Options(dataDir, engine::ClockKind::Fixed));
    game::RegisterGameScenes();
    engine::SceneManager::LoadScene(game::kFirstScene);
    runtime.Step();
    HeadlessDriver driver(runtime, {}, std::cout);
    return driver.Run(script, interactive);
}

int RunWindowed(const std::filesystem::path&) {
    std::cerr << "velmira: this build has no window yet; use --headless --script -\n";
    return 1;
}

}  // namespace app
