/*
 * Turns a parsed command line into one run of the program and its exit code. The language check
 * comes first, then SetUpProcess fills the engine's process-wide settings (log level, language,
 * data path, asset root), which whatever runs afterwards shares. Control then goes to a single
 * runner: the prefs command, another sub-command, the console, the window or the headless driver.
 * Refusals made here return 1 when the machine falls short (no data directory, no display) and 2
 * when the command line or its script is at fault.
 */
#include "app/GameMain.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/HeadlessDriver.h"
#include "app/PrefsCommand.h"
#include "app/SubCommands.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextCatalog.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// The asset root: --assets, $VELMIRA_ASSETS, else next to the executable (build/bin/velmira in a
// checkout, <prefix>/bin/velmira when installed).
fs::path FindAssets(const std::string& flag) {
    if (!flag.empty()) return flag;
    if (const char* env = std::getenv("VELMIRA_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path dir = exe.parent_path();
        // The first candidate with a Resources directory wins; for build/bin/velmira the second
        // one is the checkout's own assets. Passing ec makes a missing directory a plain false
        // instead of an exception.
        for (fs::path candidate : {dir / ".." / "assets", dir / ".." / ".." / "assets", dir / ".." / "share" / "velmira" / "assets"}) {
            if (fs::is_directory(candidate / "Resources", ec)) return fs::weakly_canonical(candidate, ec);
        }
    }
    // Relative to the working directory; reached when the link cannot be read or no candidate
    // fits.
    return "assets";
}

void SetUpProcess(const CommandLine& cl, const fs::path& dataDir) {
    // Warnings and errors only, unless asked for more: the log file has every line.
    engine::LogLevel level = engine::LogLevel::Warning;
    if (!cl.logLevel.empty() && !engine::ParseLogLevel(cl.logLevel, level)) {
        std::cerr << "velmira: unknown log level \"" << cl.logLevel << "\", using warning\n";
        level = engine::LogLevel::Warning;
    }
    engine::Debug::SetStderrLevel(level);
    std::string lang = cl.lang;
    // LANG counts only without --lang, and when unset or empty it gives way to zh_CN.
    if (lang.empty()) {
        const char* env = std::getenv("LANG");
        lang = env && *env ? env : "zh_CN";
    }
    engine::Application::systemLanguage(engine::Application::LanguageFromLocale(lang));
    engine::Application::persistentDataPath(dataDir);
    engine::Resources::SetAssetRoot(FindAssets(cl.assets));
    // Reads the language back from Application, so it has to be set before this call.
    engine::TextCatalog::LoadFor(engine::Application::systemLanguage());
}

}  // namespace

int GameMain(const CommandLine& cl) {
    // The story has texts in Simplified and Traditional Chinese only.
    if (!cl.lang.empty()) {
        const auto language = engine::Application::LanguageFromLocale(cl.lang);
        if (language != engine::SystemLanguage::ChineseSimplified &&
            language != engine::SystemLanguage::ChineseTraditional) {
            std::cerr
                << "velmira: the game has no texts in \"" << cl.lang
                << "\"; use --lang zh_CN (Simplified Chinese) or zh_TW (Traditional Chinese)\n";
            return 2;
        }
    }
    const fs::path dataDir = engine::Application::ResolveDataDirectory(cl.dataDir);
    SetUpProcess(cl, dataDir);

    // Sub-commands return before the data directory is created below, so GameMain makes none on
    // their behalf.
    if (cl.subcommand == "prefs") {
        engine::PlayerPrefs::Load(dataDir);
        return RunPrefsCommand(cl.subArgs, std::cout, std::cerr);
    }
    if (!cl.subcommand.empty()) return RunSubCommand(cl.subcommand, cl.subArgs, dataDir);

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        std::cerr << "velmira: cannot create the data directory " << dataDir << ": " << ec.message() << "\n";
        return 1;
    }

    if (cl.console) return RunConsole(cl, dataDir);
    if (!cl.headless) {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            std::cerr
                << "velmira: no display found, so no window can open.\n"
                   "  Play in the console:   velmira --console\n"
                   "  Run a driver script:   velmira --headless --script FILE\n"
                   "  Or use a virtual display: xvfb-run -a -s \"-screen 0 720x1280x24\" velmira\n";
            return 1;
        }
        return RunWindowed(cl, dataDir);
    }

    std::ifstream file;
    std::istream* in = &std::cin;
    // No script, or "-", means standard input. The stream is declared outside this block because
    // the pointer to it is used until RunHeadless returns.
    if (!cl.script.empty() && cl.script != "-") {
        file.open(cl.script);
        if (!file) {
            std::cerr << "velmira: cannot read the script " << cl.script << "\n";
            return 2;
        }
        in = &file;
    }
    // Piped input is not interactive: it gets no prompt and stops at the first failure, as a
    // script file does.
    const bool interactive = in == &std::cin && isatty(STDIN_FILENO);
    return RunHeadless(cl, dataDir, *in, interactive);
}

}  // namespace app
