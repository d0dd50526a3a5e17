/*
 * Carries requests to the Java bridge and turns the messages that come back into C++ calls. Awake
 * claims the single instance and registers a handler for each message name. A show request stores
 * its two actions and then calls the bridge; a later close message runs the success action, a
 * failed-show message the failure action. Banner show, close and error messages go to the
 * listener, if one is set.
 */
#include "ads/LMADSDK.h"

#include "ads/ILMADSDKBannerCallback.h"
#include "platform/android/AndroidJavaObject.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace com::quennel::lumora {

// Relies on AddComponent running Awake before it returns, since Awake sets the reference that is
// dereferenced below.
LMADSDK& LMADSDK::Instance() {
    if (!s_instance) {
        auto* go = engine::GameObject::Create(kObjectName);
        go->AddComponent<LMADSDK>();
    }
    return *s_instance;
}

void LMADSDK::Awake() {
    // A duplicate destroys its whole object and returns before registering handlers, so the first
    // instance keeps receiving the messages.
    if (s_instance && s_instance.Get() != this) {
        Object::Destroy(gameObject());
        return;
    }
    s_instance = this;
    Object::DontDestroyOnLoad(gameObject());
    m_bInitialized = true;

    RegisterMessageHandler("onShowSuccessCallback",
                           [this](const std::string& s) { onShowSuccessCallback(s); });
    RegisterMessageHandler("onShowFailedCallback",
                           [this](const std::string& s) { onShowFailedCallback(s); });
    RegisterMessageHandler("onADCompleteCallback",
                           [this](const std::string& s) { onADCompleteCallback(s); });
    RegisterMessageHandler("onADClickCallback",
                           [this](const std::string& s) { onADClickCallback(s); });
    RegisterMessageHandler("onADCloseCallback",
                           [this](const std::string& s) { onADCloseCallback(s); });
    RegisterMessageHandler("onBannerLoadedCallback", [](const std::string&) {});
    RegisterMessageHandler("onBannerShowCallback", [this](const std::string& s) {
        if (bannerListener) bannerListener->onBannerShow(s);
    });
    RegisterMessageHandler("onBannerCloseCallback", [this](const std::string& s) {
        if (bannerListener) bannerListener->onBannerClose(s);
    });
    RegisterMessageHandler("onBannerErrorCallback", [this](const std::string& s) {
        if (bannerListener) bannerListener->onBannerError(s);
    });
}

// Claims the reference again only when it is empty, so enabling a component cannot displace a live
// instance.
void LMADSDK::OnEnable() {
    if (!s_instance) s_instance = this;
}

void LMADSDK::OnDestroy() {
    // Only the registered instance clears the reference; the destruction of a duplicate leaves the
    // live one in place.
    if (s_instance.GetUnchecked() == this) s_instance.Reset();
}

// Fetches the shared Java object anew for each call through the static GetInstance. A Java
// exception is logged and becomes false, which the show methods use to detect a request that never
// reached the SDK.
template <class... A>
bool LMADSDK::CallBridge(const std::string& method, A... args) {
    try {
        android::AndroidJavaObject bridge(MGR_CLASS_NAME);
        auto shared = bridge.CallStatic<android::AndroidJavaObject>("GetInstance");
        shared.Call(method, args...);
        return true;
    } catch (const android::JavaException& e) {
        engine::Debug::LogError("[LMADSDK]" + method + " failed: " + e.what());
        return false;
    }
}

void LMADSDK::Initialize() { CallBridge("initialize"); }

void LMADSDK::ShowInterstitialAd(Action successCallback, Action failCallback) {
    // Both actions are stored before the bridge is called, so a report that arrives during the
    // call already finds the new pair.
    successAction = std::move(successCallback);
    failAction = std::move(failCallback);
    // An SDK that could not be asked will never report: the request has failed here and now.
    if (!CallBridge("showInterstitialAd") && failAction) failAction();
}

void LMADSDK::ShowVideoAd(Action successCallback, Action failCallback) {
    // Uses the same two fields as the interstitial, so the actions of the latest request of either
    // kind answer the next report.
    successAction = std::move(successCallback);
    failAction = std::move(failCallback);
    if (!CallBridge("showVideoAd") && failAction) failAction();
}

void LMADSDK::SetBannerLayoutGravity(std::int32_t gravity) {
    CallBridge("setBannerLayoutGravity", static_cast<int>(gravity));
}

void LMADSDK::ShowBannerAd() { CallBridge("showBannerAd"); }

void LMADSDK::HideBannerAd() { CallBridge("hideBannerAd"); }

// Nothing is granted when the ad appears; the success action waits for the close message.
void LMADSDK::onShowSuccessCallback(const std::string&) {}

void LMADSDK::onShowFailedCallback(const std::string&) {
    engine::Debug::Log("onShowFailedCallback");
    if (failAction) {
        failAction();
    } else {
        engine::Debug::Log("onShowFailedCallback - failAction is null");
    }
}

void LMADSDK::onADCompleteCallback(const std::string&) {
    engine::Debug::Log("onADCompleteCallback");
}

void LMADSDK::onADClickCallback(const std::string&) { engine::Debug::Log("onADClickCallback"); }

void LMADSDK::onADCloseCallback(const std::string&) {
    engine::Debug::Log("onADCloseCallback");
    if (successAction) successAction();
}

}  // namespace com::quennel::lumora
