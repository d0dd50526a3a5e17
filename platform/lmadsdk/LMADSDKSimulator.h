#pragma once
// The desktop's stand-in for the maker's native ad SDK. It does what the SDK does on a phone, as
// far as the game can see: it loads by itself, shows full-screen ads and a banner on request,
// sends its reports as messages to the object "LMADTarvoMgr", and asks the game to pause and
// resume through messages to "LumoraAdMgr" while a full-screen ad is up. Whether an ad fills
// comes from the shared ad simulator (admob::AdSimulator), decided when it is asked to show.

#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace admob {
class SimulatedBanner;
}

namespace lmadsdk {

class LMADSDKSimulator {
public:
    static constexpr const char* kReportObject = "LMADTarvoMgr";
    static constexpr const char* kPauseObject = "LumoraAdMgr";
    static constexpr const char* kNotInitializedMessage = "LMADSDK is not initialized";
    static constexpr const char* kBusyMessage = "an advertisement is already on the screen";

    // The methods of the SDK's bridge object. `method` is the bridge method's name.
    static void Initialize();
    static void ShowInterstitialAd();
    static void ShowVideoAd();
    static void SetBannerLayoutGravity(int gravity);
    static void ShowBannerAd();
    static void HideBannerAd();

    static bool initialized();
    static int bannerGravity();
    static bool bannerShowing();
    static bool fullScreenShowing();
    // Bridge methods in the order they were called, for tests and the log.
    static const std::vector<std::string>& calls();
    // As in a new process.
    static void Reset();

private:
    static void ShowFullScreen(const char* kind);
};

}  // namespace lmadsdk
