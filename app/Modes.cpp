#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "app/CommandLine.h"
#include "app/ConsolePlay.h"
#include "app/HeadlessDriver.h"
#include "app/SubCommands.h"
#include "framework/LumoraNativeShare.h"
#include "game/GameScenes.h"
#include "game/scenes/SaveProblemNotice.h"
#include "game/scenes/Settings.h"
#include "game/state/StoryLanguage.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/MixerAudioBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/WindowLoop.h"
#include "platform/scenario/BackgroundPackCheck.h"
#include "platform/ui/AudioBackend.h"
#include "platform/voice/Voice.h"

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

// What every mode does once its runtime and renderer exist: the advertising set-up the command
// line asked for, the share feature's screen capture, the game's content and its first scene
// (whose start-up component brings the framework up). False when the advertising settings are
// refused.
bool StartGame(const CommandLine& cl, const std::filesystem::path& dataDir,
               engine::Runtime& runtime) {
    std::string error;
    if (!cl.ads.Apply(dataDir, error)) {
        std::cerr << "velmira: " << error << "\n";
        return false;
    }
    com::quennel::lumora::LumoraNativeShare::SetScreenCapture(
        [] { return render::ScreenCapture::CaptureScreenshotAsTexture(); });
    // The reading look asked for on the command line is kept as the player's choice.
    if (!cl.textSize.empty()) engine::PlayerPrefs::SetString(game::kTextSizeKey, cl.textSize);
    if (!cl.contrast.empty()) engine::PlayerPrefs::SetString(game::kContrastKey, cl.contrast);
    if (!cl.textSize.empty() || !cl.contrast.empty()) engine::PlayerPrefs::Save();
    game::ApplyLook();
    game::RegisterGameScenes(cl.developer);
    SaveProblemNotice::Install();
    voice::Voice::BindToggleKey(runtime);
    voice::Voice::BindFocus();
    engine::SceneManager::LoadScene(game::kFirstScene);
    runtime.Step();
    // The title stands for seconds before any chapter can start: time to read the story's pack.
    scenario::BackgroundPackCheck::StartFor(game::StoryPackName());
    return true;
}

}  // namespace

int RunSubCommand(const std::string& name, const std::vector<std::string>& args,
                  const std::filesystem::path& dataDir) {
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

int RunHeadless(const CommandLine& cl, const std::filesystem::path& dataDir, std::istream& script,
                bool interactive) {
    engine::Runtime runtime(Options(dataDir, engine::ClockKind::Fixed));
    std::unique_ptr<render::Renderer> renderer;
    try {
        renderer = render::Renderer::Offscreen();
        // Drawing happens when a screenshot asks for a frame; the game itself needs no pixels.
        renderer->drawEveryFrame(false);
        renderer->Attach(runtime);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("headless run without drawing: ") + e.what());
        renderer.reset();
    }
    ScreenshotFn screenshot;
    if (renderer) {
        screenshot = [&renderer](const std::string& path, std::string& error) {
            return renderer->SaveScreenshot(path, error);
        };
    }
    if (!StartGame(cl, dataDir, runtime)) return 2;
    HeadlessDriver driver(runtime, screenshot, std::cout);
    if (renderer) {
        driver.resize([&renderer](int width, int height, std::string&) {
            renderer->ResizeOffscreen(width, height);
            return true;
        });
    }
    int code = driver.Run(script, interactive);
    if (renderer) renderer->Detach();
    return code;
}

int RunConsole(const CommandLine& cl, const std::filesystem::path& dataDir) {
    // The story owns the terminal: the log goes to its file only, unless asked for.
    if (cl.logLevel.empty()) engine::Debug::SetStderrLevel(engine::LogLevel::None);
    engine::Runtime runtime(Options(dataDir, engine::ClockKind::Fixed));
    if (!StartGame(cl, dataDir, runtime)) return 2;
    std::ostringstream driverOutput;
    HeadlessDriver driver(runtime, {}, driverOutput);
    ConsolePlay console(runtime, driver, std::cout, TerminalLineReader());
    return console.Run();
}

int RunWindowed(const CommandLine& cl, const std::filesystem::path& dataDir) {
    render::WindowTarget::PrepareProcess();
    engine::Runtime runtime(Options(dataDir, engine::ClockKind::Real));
    game::PrefetchFirstScenePictures();
    std::unique_ptr<render::Renderer> renderer;
    try {
        renderer = render::Renderer::Windowed();
    } catch (const std::exception& e) {
        std::cerr << "velmira: cannot open the game window: " << e.what() << "\n"
                  << "  Play without a window: velmira --console\n";
        return 1;
    }
    renderer->Attach(runtime);
    // The mixer opens its device on a thread of its own at the first sound, so no frame waits
    // for it; sounds asked for meanwhile start once it is open.
    ui::AudioBackend::Install(render::MixerAudioBackend::OpenOrSilent());
    if (!StartGame(cl, dataDir, runtime)) return 2;
    render::WindowLoop loop(runtime, *renderer);
    int code = loop.Run();
    renderer->Detach();
    ui::AudioBackend::Install(nullptr);
    return code;
}

}  // namespace app
