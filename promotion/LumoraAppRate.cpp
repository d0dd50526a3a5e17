/*
 * Logs rating requests and pause or focus changes according to where the game runs. Init has to
 * come first, since it sets the flag that keeps ShowRateApp quiet off a device.
 */
#include "promotion/LumoraAppRate.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"

namespace com::quennel::lumora {
namespace {

bool OnDevice() {
    const auto platform = engine::Application::platform();
    return !engine::Application::isEditor() && (platform == engine::RuntimePlatform::Android ||
                                                platform == engine::RuntimePlatform::IPhonePlayer);
}

bool OnAndroid() {
    return !engine::Application::isEditor() &&
           engine::Application::platform() == engine::RuntimePlatform::Android;
}

const char* Flag(bool value) { return value ? "True" : "False"; }

}  // namespace

void LumoraAppRate::Init() {
    // Only ever raises the flag; Reset is what lowers it.
    if (!OnDevice()) isPCEditor = true;
}

void LumoraAppRate::ShowRateApp() {
    if (isPCEditor) return;
    if (OnAndroid()) engine::Debug::LogWarning(kShowRateApp);
}

void LumoraAppRate::AppGoesToBackground(bool /*isInBackground*/) {
    // On an iPhone neither condition holds after Init, so nothing is logged.
    if (isPCEditor || OnAndroid()) engine::Debug::Log(kGoesToBackground);
}

// Gives both flags, pause first, whichever event came: gaining focus while not paused logs
// "OnApplicationFocus  False  True".
std::string LumoraAppRate::StateText(const char* prefix) const {
    return std::string(prefix) + Flag(isPause) + "  " + Flag(isFocus);
}

void LumoraAppRate::OnApplicationPause(bool paused) {
    isPause = paused;
    engine::Debug::LogWarning(StateText("OnApplicationPause  "));
    if (!paused) AppGoesToBackground(paused);
}

void LumoraAppRate::OnApplicationFocus(bool focused) {
    isFocus = focused;
    engine::Debug::LogWarning(StateText("OnApplicationFocus  "));
    if (!focused) AppGoesToBackground(!focused);
}

}  // namespace com::quennel::lumora
