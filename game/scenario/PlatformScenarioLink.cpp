/*
 * Forwards the game's calls to the scenario engine's parts: loading goes to the loader, the title
 * to its view, and run state, input, parameters and end listeners to the engine. It keeps no state
 * beyond the references. The loader, the title view and, except when a listener is removed, the
 * engine are used without a null check, so they must be set before the first call.
 */
#include "game/scenario/PlatformScenarioLink.h"

#include "platform/scenario/LoadingView.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/ScenarioLoader.h"
#include "platform/scenario/TitleView.h"

bool PlatformScenarioLink::IsLoading() const { return engine->IsLoading(); }

void PlatformScenarioLink::LoadCachedManifest(std::function<void()> onFailed) {
    _enginStarter->LoadCachedManifest(std::move(onFailed));
}

void PlatformScenarioLink::LoadDownload(std::function<void()> onFailed) {
    _enginStarter->LoadDownload(std::move(onFailed));
}

// A download needs both a server to fetch from and a directory for the pack; with either one empty
// the answer is false.
bool PlatformScenarioLink::CanDownload() const {
    return !_enginStarter->ServerUrl.empty() && !_enginStarter->DownloadedPackDir().empty();
}

std::string PlatformScenarioLink::LoadProblem() const { return _enginStarter->LastProblem(); }

bool PlatformScenarioLink::IsInputTrigCustom() const {
    return engine->UiManager().IsInputTrigCustom();
}

void PlatformScenarioLink::IsInputTrigCustom(bool value) {
    engine->UiManager().IsInputTrigCustom(value);
}

// A scene without a loading view never shows one.
bool PlatformScenarioLink::IsLoadingViewActive() const {
    return _loadWait && _loadWait->IsActive();
}

void PlatformScenarioLink::OpenTitle() { _title->Open(); }

void PlatformScenarioLink::CloseTitle() { _title->Close(); }

bool PlatformScenarioLink::HasParameter(const std::string& name) const {
    return engine->Param().Has(name);
}

bool PlatformScenarioLink::SetParameter(const std::string& name, const std::string& text) {
    return engine->Param().TrySet(name, scenario::Value(text));
}

// The engine passes itself to its listeners; the wrapper drops that argument, so callers need not
// know the engine's type. The returned id is the one RemoveEndScenarioListener takes.
int PlatformScenarioLink::AddEndScenarioListener(std::function<void()> listener) {
    return engine->AddEndScenarioListener(
        [listener = std::move(listener)](scenario::ScenarioEngine&) { listener(); });
}

void PlatformScenarioLink::RemoveEndScenarioListener(int id) {
    // The engine may already be gone with its scene; its listeners went with it.
    if (engine) engine->RemoveEndScenarioListener(id);
}
