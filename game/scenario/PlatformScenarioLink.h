#pragma once
// The link to our own scenario engine (platform/scenario): its player, its loader and its title
// and loading views, each set in the story scene.

#include <functional>
#include <string>
#include <vector>

#include "game/scenario/ScenarioEngineLink.h"

namespace scenario {
class LoadingView;
class ScenarioEngine;
class ScenarioLoader;
class TitleView;
}  // namespace scenario

class PlatformScenarioLink : public ScenarioEngineLink {
public:
    engine::Ref<scenario::ScenarioEngine> engine;
    engine::Ref<scenario::ScenarioLoader> _enginStarter;
    engine::Ref<scenario::TitleView> _title;
    engine::Ref<scenario::LoadingView> _loadWait;

    bool IsLoading() const override;
    void LoadCachedManifest(std::function<void()> onFailed) override;
    void LoadDownload(std::function<void()> onFailed) override;
    bool CanDownload() const override;
    std::string LoadProblem() const override;
    bool IsInputTrigCustom() const override;
    void IsInputTrigCustom(bool value) override;
    bool IsLoadingViewActive() const override;
    void OpenTitle() override;
    void CloseTitle() override;
    bool HasParameter(const std::string& name) const override;
    bool SetParameter(const std::string& name, const std::string& text) override;
    int AddEndScenarioListener(std::function<void()> listener) override;
    void RemoveEndScenarioListener(int id) override;
};
