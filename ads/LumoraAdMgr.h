#pragma once
// Chooses, for each kind of advertisement, the adapter that serves it, from the shipped
// configuration, and brings the adapters up. Adapters are components on the manager's own object
// (named "LumoraAdMgr", where the native SDK's pause and resume requests arrive); two kinds that
// choose the same network share one adapter.

#include <memory>

#include "ads/LumoraAdTemplate.h"
#include "ads/ScriptableLMADConfig.h"
#include "framework/SingletonMono.h"
#include "platform/engine/GameObject.h"

namespace com::quennel::lumora {

class LumoraAdMgr : public SingletonMono<LumoraAdMgr> {
public:
    static constexpr const char* kObjectName = "LumoraAdMgr";
    static constexpr const char* kConfigNotFound = "Ad config ScriptableLMADConfig not found";
    static constexpr const char* kAdTestFlagNote =
        "ENABLE_AD_TEST is off: test advertisements can be switched on as a build option";
    static constexpr const char* kAdLogFlagNote =
        "ENABLE_AD_LOG is off: advertisement logging can be switched on as a build option";

    // The configuration, loaded on first use and kept for the run once found; nullptr while the
    // resource is missing (the next call looks again).
    static ScriptableLMADConfig* GetConfig();
    // Forgets the loaded configuration, as at the start of a new run. For tests and tools.
    static void ClearConfigCache();

    // Once per instance: chooses and initialises the three adapters.
    void Init();
    LumoraAdTemplate* GetBannerPlugin();
    LumoraAdTemplate* GetInstPlugin();
    LumoraAdTemplate* GetRewardPlugin();

    bool initialized() const { return isInit; }

private:
    LumoraAdTemplate* Choose(E_AndroidAdPlatform ScriptableLMADConfig::*field);
    template <class T>
    static T* GetAdComponent(engine::GameObject* go) {
        if (T* found = go->GetComponent<T>()) return found;
        return go->AddComponent<T>();
    }

    engine::Ref<LumoraAdTemplate> bannerAdTemplateTemplate;
    engine::Ref<LumoraAdTemplate> instAdTemplateTemplate;
    engine::Ref<LumoraAdTemplate> rewardAdTemplate;
    bool isInit = false;

    static inline std::unique_ptr<ScriptableLMADConfig> mScriptableLMADConfig;
};

}  // namespace com::quennel::lumora
