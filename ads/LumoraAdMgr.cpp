/*
 * Maps each kind of ad to an adapter component on the manager's own object. The three getters pass
 * a configuration field to Choose, which picks the adapter type, and GetAdComponent reuses an
 * existing component or adds one. Init runs the getters where no adapter is remembered yet and
 * initialises the results. The configuration is static and loaded on demand, so all calls read the
 * same copy until it is cleared.
 */
#include "ads/LumoraAdMgr.h"

#include "ads/LumoraAdPCStub.h"
#include "ads/LumoraAdmobAd.h"
#include "ads/LumoraLMADSDKAndroid.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"

namespace com::quennel::lumora {

ScriptableLMADConfig* LumoraAdMgr::GetConfig() {
    if (!mScriptableLMADConfig && engine::Resources::Exists(ScriptableLMADConfig::kResourcePath)) {
        if (auto asset = engine::Resources::LoadText(ScriptableLMADConfig::kResourcePath)) {
            std::string error;
            // A parse error is logged and leaves the cache empty, so the next call tries the
            // resource again.
            if (auto config = ScriptableLMADConfig::FromJson(asset->text, error)) {
                mScriptableLMADConfig = std::make_unique<ScriptableLMADConfig>(std::move(*config));
                mScriptableLMADConfig->LoadConfigureJson();
            } else {
                engine::Debug::LogError(std::string(ScriptableLMADConfig::kResourcePath) + ": " +
                                        error);
            }
        }
    }
    return mScriptableLMADConfig.get();
}

// Destroys the cached object, so pointers obtained earlier from GetConfig must not be used
// afterwards.
void LumoraAdMgr::ClearConfigCache() { mScriptableLMADConfig.reset(); }

void LumoraAdMgr::Init() {
    if (isInit) return;
    // Set before the adapters are started, so a nested or repeated call returns at once.
    isInit = true;
    gameObject()->name(kObjectName);
    if (!bannerAdTemplateTemplate) bannerAdTemplateTemplate = GetBannerPlugin();
    bannerAdTemplateTemplate->Init();
    if (!instAdTemplateTemplate) instAdTemplateTemplate = GetInstPlugin();
    // When kinds share an adapter, Init reaches it once per kind: three times if all three choose
    // the same network.
    instAdTemplateTemplate->Init();
    if (!rewardAdTemplate) rewardAdTemplate = GetRewardPlugin();
    rewardAdTemplate->Init();
    engine::Debug::Log(kAdTestFlagNote);
    engine::Debug::Log(kAdLogFlagNote);
}

// Chooses afresh on each call and remembers the result, so a changed configuration takes effect at
// the next request.
LumoraAdTemplate* LumoraAdMgr::GetBannerPlugin() {
    LumoraAdTemplate* plugin = Choose(&ScriptableLMADConfig::AndroidBannerPlatform);
    bannerAdTemplateTemplate = plugin;
    return plugin;
}

LumoraAdTemplate* LumoraAdMgr::GetInstPlugin() {
    LumoraAdTemplate* plugin = Choose(&ScriptableLMADConfig::AndroidInstPlatform);
    instAdTemplateTemplate = plugin;
    return plugin;
}

LumoraAdTemplate* LumoraAdMgr::GetRewardPlugin() {
    LumoraAdTemplate* plugin = Choose(&ScriptableLMADConfig::AndroidVideoPlatform);
    rewardAdTemplate = plugin;
    return plugin;
}

// The member pointer says which platform field to read, so one function serves all three kinds.
// The editor test comes first, so no configuration is loaded there; a missing configuration or an
// unhandled platform value also ends at the stub.
LumoraAdTemplate* LumoraAdMgr::Choose(E_AndroidAdPlatform ScriptableLMADConfig::*field) {
    engine::GameObject* go = gameObject();
    if (engine::Application::isEditor() ||
        engine::Application::platform() == engine::RuntimePlatform::WindowsEditor) {
        return GetAdComponent<LumoraAdPCStub>(go);
    }
    ScriptableLMADConfig* config = GetConfig();
    if (!config) {
        engine::Debug::LogWarning(kConfigNotFound);
        return GetAdComponent<LumoraAdPCStub>(go);
    }
    // The desktop player reads the Android choice, as the Android build does.
    switch (config->*field) {
        case E_AndroidAdPlatform::LMADSDK:
            return GetAdComponent<LumoraLMADSDKAndroid>(go);
        case E_AndroidAdPlatform::GOOGLE_ADMOB:
            return GetAdComponent<LumoraAdmobAd>(go);
        default:
            return GetAdComponent<LumoraAdPCStub>(go);
    }
}

}  // namespace com::quennel::lumora
