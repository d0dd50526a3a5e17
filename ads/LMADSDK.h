#pragma once
// The game's end of the maker's native ad SDK: calls the SDK's bridge object and receives its
// reports, which arrive as messages to this component's object ("LMADTarvoMgr") on the main
// thread. One live instance survives scene changes; a second one removes itself.
//
// The actions of the last show request are remembered until the next one replaces them: the SDK
// reports a closed ad as earned, a failed show as failed.

#include <functional>
#include <string>

#include "ads/ILMADSDKCallback.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace com::quennel::lumora {

class ILMADSDKBannerCallback;

class LMADSDK : public engine::Component, public ILMADSDKCallback {
public:
    using Action = std::function<void()>;

    static constexpr const char* MGR_CLASS_NAME =
        "com.quennel.lumora_adsdk.lmadsdktarvobridge.TarvoBridge";
    static constexpr const char* kObjectName = "LMADTarvoMgr";

    enum class LMADBannerGravity : std::int32_t { TOP = 48, BOTTOM = 87 };

    // The live instance, made on an object of its own when there is none.
    static LMADSDK& Instance();
    static bool Initialized() { return Instance().m_bInitialized; }

    void Initialize();
    void ShowInterstitialAd(Action successCallback, Action failCallback);
    void ShowVideoAd(Action successCallback, Action failCallback);
    void SetBannerLayoutGravity(std::int32_t gravity);
    void ShowBannerAd();
    void HideBannerAd();
    void SetBannerListener(ILMADSDKBannerCallback* listener) { bannerListener = listener; }

    void onShowSuccessCallback(const std::string& result) override;
    void onShowFailedCallback(const std::string& result) override;
    void onADCompleteCallback(const std::string& result) override;
    void onADClickCallback(const std::string& result) override;
    void onADCloseCallback(const std::string& result) override;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    // Calls one method of the SDK's shared bridge object; false when the Java side failed.
    template <class... A>
    bool CallBridge(const std::string& method, A... args);

    bool m_bInitialized = false;
    Action successAction;
    Action failAction;
    ILMADSDKBannerCallback* bannerListener = nullptr;

    static inline engine::Ref<LMADSDK> s_instance;
};

}  // namespace com::quennel::lumora
