#pragma once
// The ad client's start-up: initialised once with the application id (repeated calls are
// harmless).

#include <string>

namespace admob {

class MobileAds {
public:
    static void Initialize(const std::string& appId);
    static bool IsInitialized() { return initialized_; }
    static const std::string& AppId() { return appId_; }
    static int InitializeCount() { return initializeCount_; }
    // Back to the state of a fresh process; for tests.
    static void Reset();

private:
    static inline bool initialized_ = false;
    static inline std::string appId_;
    static inline int initializeCount_ = 0;
};

}  // namespace admob
