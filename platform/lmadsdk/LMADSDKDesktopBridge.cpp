/*
 * Answers Java calls for one class, kBridgeClass, and passes those for other classes to the
 * wrapped bridge. Calls on an object of that class become static calls on LMADSDKSimulator, so the
 * Java objects carry nothing but their class name. Unknown members and wrong arguments are
 * reported as Java exceptions, worded like the errors a Java runtime raises. InstallOverCurrent()
 * puts this layer on top of the bridge in use.
 */
#include "platform/lmadsdk/LMADSDKDesktopBridge.h"

#include "platform/android/DesktopJavaBridge.h"
#include "platform/android/JavaException.h"
#include "platform/lmadsdk/LMADSDKSimulator.h"

namespace lmadsdk {
namespace {

// The simulated methods other than setBannerLayoutGravity have no parameters. An extra argument
// means no such signature exists in Java terms, hence NoSuchMethodError.
void NoArguments(const std::string& method, const android::JavaArgs& args) {
    if (!args.empty()) {
        throw android::JavaException(std::string("java.lang.NoSuchMethodError: ") +
                                     LMADSDKDesktopBridge::kBridgeClass + "." + method +
                                     " takes no arguments, got " + android::DescribeJavaArgs(args));
    }
}

}  // namespace

// A null `inner` gets a plain desktop bridge, so the forwarding methods can use inner_ without
// testing it. shared_ is made once and is the object GetInstance returns each time.
LMADSDKDesktopBridge::LMADSDKDesktopBridge(std::shared_ptr<android::JavaBridge> inner)
    : inner_(inner ? std::move(inner) : std::make_shared<android::DesktopJavaBridge>()),
      shared_(std::make_shared<android::JavaPeer>(kBridgeClass)) {}

void LMADSDKDesktopBridge::InstallOverCurrent() {
    // Installing null is how the current bridge is taken out; one of the two Install calls below
    // must follow, or none would be left in place.
    auto previous = android::JavaBridge::Install(nullptr);
    // Makes a repeated call harmless: a bridge of this type on top is put back as it was, not
    // wrapped a second time.
    if (std::dynamic_pointer_cast<LMADSDKDesktopBridge>(previous)) {
        android::JavaBridge::Install(std::move(previous));  // already there
        return;
    }
    android::JavaBridge::Install(std::make_shared<LMADSDKDesktopBridge>(std::move(previous)));
}

void LMADSDKDesktopBridge::FindClass(const std::string& className) {
    // Returning normally means the class was found; the wrapped bridge is not asked about it.
    if (className == kBridgeClass) return;
    inner_->FindClass(className);
}

android::JavaObjectPtr LMADSDKDesktopBridge::NewObject(const std::string& className,
                                                       const android::JavaArgs& args) {
    if (className != kBridgeClass) return inner_->NewObject(className, args);
    NoArguments("<init>", args);
    // Each construction yields a separate object, unlike GetInstance. Both drive the same
    // simulator, since Call() looks only at the class name.
    return std::make_shared<android::JavaPeer>(kBridgeClass);
}

android::JavaValue LMADSDKDesktopBridge::CallStatic(const std::string& className,
                                                    const std::string& method,
                                                    const android::JavaArgs& args) {
    if (className != kBridgeClass) return inner_->CallStatic(className, method, args);
    if (method != "GetInstance") {
        throw android::JavaException("java.lang.NoSuchMethodError: static " + className + "." +
                                     method);
    }
    NoArguments(method, args);
    return shared_;
}

android::JavaValue LMADSDKDesktopBridge::GetStatic(const std::string& className,
                                                   const std::string& field) {
    if (className != kBridgeClass) return inner_->GetStatic(className, field);
    // The class offers no static fields here, so every name fails.
    throw android::JavaException("java.lang.NoSuchFieldError: " + className + "." + field);
}

android::JavaValue LMADSDKDesktopBridge::Call(const android::JavaObjectPtr& target,
                                              const std::string& method,
                                              const android::JavaArgs& args) {
    // A null target is left to the wrapped bridge, and the test comes first so that className() is
    // not called on it.
    if (!target || target->className() != kBridgeClass) return inner_->Call(target, method, args);
    if (method == "setBannerLayoutGravity") {
        // A wrong count and a wrong type both give null: no arguments, two ints or a single string
        // all end in the same exception.
        const int* gravity = args.size() == 1 ? std::get_if<int>(&args[0]) : nullptr;
        if (!gravity) {
            throw android::JavaException("java.lang.NoSuchMethodError: " + method + "(int), got " +
                                         android::DescribeJavaArgs(args));
        }
        LMADSDKSimulator::SetBannerLayoutGravity(*gravity);
        // An empty value stands for Java's void result.
        return {};
    }
    // Arguments are checked before the name, so an unknown method called with an argument is
    // reported for the argument. The one method that takes a parameter has to be handled above
    // this line.
    NoArguments(method, args);
    if (method == "initialize") {
        LMADSDKSimulator::Initialize();
    } else if (method == "showInterstitialAd") {
        LMADSDKSimulator::ShowInterstitialAd();
    } else if (method == "showVideoAd") {
        LMADSDKSimulator::ShowVideoAd();
    } else if (method == "showBannerAd") {
        LMADSDKSimulator::ShowBannerAd();
    } else if (method == "hideBannerAd") {
        LMADSDKSimulator::HideBannerAd();
    } else {
        // Names match exactly, including case. GetInstance also ends here when called on an
        // object, as it is only answered as a static method.
        throw android::JavaException("java.lang.NoSuchMethodError: " + std::string(kBridgeClass) +
                                     "." + method);
    }
    return {};
}

}  // namespace lmadsdk
