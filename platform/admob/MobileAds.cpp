/*
 * Keeps the client's start-up state in static members; repeated calls with the same id are counted
 * but neither change the state nor log again.
 */
#include "platform/admob/MobileAds.h"

#include "platform/engine/Debug.h"

namespace admob {

void MobileAds::Initialize(const std::string& appId) {
    ++initializeCount_;
    if (initialized_ && appId == appId_) return;
    initialized_ = true;
    appId_ = appId;
    engine::Debug::Log("[AdMob simulator] initialised with application id " + appId);
}

void MobileAds::Reset() {
    initialized_ = false;
    appId_.clear();
    initializeCount_ = 0;
}

}  // namespace admob
