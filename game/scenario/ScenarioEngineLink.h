#pragma once
// What the story scene's command receiver needs of the scenario engine, and nothing more: its two
// loads, the custom input trigger, the title and loading views, the parameter store and the
// end-of-scenario notification. The receiver reaches the engine only through this, so the game
// side can be driven by a fake in tests and the engine can be swapped without touching the game.

#include <functional>
#include <string>

#include "platform/engine/Component.h"

class ScenarioEngineLink : public engine::Component {
public:
    // Loading: true until a scenario has been handed to the engine.
    virtual bool IsLoading() const = 0;
    // Both loads finish on a later frame; `onFailed` runs when the load could not be done.
    virtual void LoadCachedManifest(std::function<void()> onFailed) = 0;
    virtual void LoadDownload(std::function<void()> onFailed) = 0;
    // False when a download load cannot succeed at all (no server to download from), so a retry
    // would only fail again.
    virtual bool CanDownload() const { return true; }
    // Why the last load failed, for the player; empty when nothing failed.
    virtual std::string LoadProblem() const { return {}; }

    // Raised by the game, cleared by the engine at the end of every frame and used up by the
    // script step that waits for custom input.
    virtual bool IsInputTrigCustom() const = 0;
    virtual void IsInputTrigCustom(bool value) = 0;

    virtual bool IsLoadingViewActive() const = 0;
    virtual void OpenTitle() = 0;
    virtual void CloseTitle() = 0;

    virtual bool HasParameter(const std::string& name) const = 0;
    // False when the text does not convert to the parameter's kind; the parameter is unchanged.
    virtual bool SetParameter(const std::string& name, const std::string& text) = 0;

    // Runs when the scenario ends; returns an id for RemoveEndScenarioListener.
    virtual int AddEndScenarioListener(std::function<void()> listener) = 0;
    virtual void RemoveEndScenarioListener(int id) = 0;
};
