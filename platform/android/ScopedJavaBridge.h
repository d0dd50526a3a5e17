#pragma once
// Installs a bridge for the life of a scope and puts the previous one back afterwards.

#include <memory>
#include <utility>

#include "platform/android/JavaBridge.h"

namespace android {

class ScopedJavaBridge {
public:
    explicit ScopedJavaBridge(std::shared_ptr<JavaBridge> bridge)
        : previous_(JavaBridge::Install(std::move(bridge))) {}
    ~ScopedJavaBridge() { JavaBridge::Install(std::move(previous_)); }
    ScopedJavaBridge(const ScopedJavaBridge&) = delete;
    ScopedJavaBridge& operator=(const ScopedJavaBridge&) = delete;

private:
    std::shared_ptr<JavaBridge> previous_;
};

}  // namespace android
