#pragma once
// A Java bridge that answers the native ad SDK's bridge class with the desktop's SDK stand-in
// (LMADSDKSimulator) and hands every other class to the bridge it wraps:
//
//   new TarvoBridge()                 -> an object of the class
//   TarvoBridge.GetInstance()         -> the shared bridge object
//   shared."initialize"(), "showInterstitialAd"(), "showVideoAd"(),
//   "setBannerLayoutGravity"(int), "showBannerAd"(), "hideBannerAd"()
//
// Anything else on the class is a NoSuchMethodError, as Java would answer.

#include <memory>

#include "platform/android/JavaBridge.h"

namespace lmadsdk {

class LMADSDKDesktopBridge : public android::JavaBridge {
public:
    static constexpr const char* kBridgeClass =
        "com.quennel.lumora_adsdk.lmadsdktarvobridge.TarvoBridge";

    // `inner` answers the other classes; nullptr: the desktop bridge.
    explicit LMADSDKDesktopBridge(std::shared_ptr<android::JavaBridge> inner = nullptr);

    // Wraps the bridge installed now (the desktop one when none is) and installs the result.
    static void InstallOverCurrent();

    void FindClass(const std::string& className) override;
    android::JavaObjectPtr NewObject(const std::string& className,
                                     const android::JavaArgs& args) override;
    android::JavaValue CallStatic(const std::string& className, const std::string& method,
                                  const android::JavaArgs& args) override;
    android::JavaValue GetStatic(const std::string& className, const std::string& field) override;
    android::JavaValue Call(const android::JavaObjectPtr& target, const std::string& method,
                            const android::JavaArgs& args) override;

private:
    std::shared_ptr<android::JavaBridge> inner_;
    android::JavaObjectPtr shared_;
};

}  // namespace lmadsdk
