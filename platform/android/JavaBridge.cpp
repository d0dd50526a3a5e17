/*
 * Holds the one installed bridge and falls back to a desktop bridge, which is built only when
 * first needed.
 */
#include "platform/android/JavaBridge.h"

#include "platform/android/DesktopJavaBridge.h"

namespace android {
namespace {

std::shared_ptr<JavaBridge>& Installed() {
    static std::shared_ptr<JavaBridge> bridge;
    return bridge;
}

JavaBridge& Desktop() {
    static DesktopJavaBridge desktop;
    return desktop;
}

}  // namespace

JavaBridge::~JavaBridge() = default;

JavaBridge& JavaBridge::Current() {
    auto& installed = Installed();
    return installed ? *installed : Desktop();
}

std::shared_ptr<JavaBridge> JavaBridge::Install(std::shared_ptr<JavaBridge> bridge) {
    // Moving out empties the slot and passes ownership to the caller, who can reinstall it later.
    auto previous = std::move(Installed());
    Installed() = std::move(bridge);
    return previous;
}

}  // namespace android
