/*
 * Answers reward and interstitial requests at once with the success action, if given, and ignores
 * the failure action.
 */
#include "ads/LumoraAdPCStub.h"

#include "platform/engine/Debug.h"

namespace com::quennel::lumora {

void LumoraAdPCStub::Init() { engine::Debug::LogWarning(kInitMessage); }

void LumoraAdPCStub::ShowRewardAd(Action successCallback, Action) {
    if (successCallback) successCallback();
}

void LumoraAdPCStub::ShowInterstitial(Action successCallback, Action) {
    if (successCallback) successCallback();
}

}  // namespace com::quennel::lumora
