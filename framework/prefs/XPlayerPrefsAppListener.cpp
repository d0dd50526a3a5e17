/*
 * Passes the app's life-cycle events on to the store. The pause and focus callbacks each record
 * their flag and log both, and the focus callback decides from the pair whether to save, so it
 * relies on the pause event having come first.
 */
#include "framework/prefs/XPlayerPrefsAppListener.h"

#include <string>
#include <string_view>

#include "framework/prefs/XPlayerPrefs.h"
#include "platform/engine/Debug.h"

namespace com::quennel::lumora {
namespace {

std::string Describe(std::string_view format, bool isPause, bool isFocus) {
    std::string text(format);
    auto put = [&text](std::string_view slot, bool value) {
        // Replaces only the first occurrence and leaves a format without the slot as it is.
        if (auto at = text.find(slot); at != std::string::npos) text.replace(at, slot.size(), value ? "True" : "False");
    };
    put("{0}", isPause);
    put("{1}", isFocus);
    return text;
}

}  // namespace

void XPlayerPrefsAppListener::Init() { XPlayerPrefs::Init(); }

void XPlayerPrefsAppListener::NormalSave() { XPlayerPrefs::Save(); }

void XPlayerPrefsAppListener::Start() {
    engine::Object::DontDestroyOnLoad(gameObject());
    XPlayerPrefs::Init();
}

void XPlayerPrefsAppListener::OnApplicationPause(bool paused) {
    isPause = paused;
    engine::Debug::Log(Describe(PauseLogFormat, isPause, isFocus));
}

void XPlayerPrefsAppListener::OnApplicationFocus(bool focused) {
    isFocus = focused;
    engine::Debug::Log(Describe(FocusLogFormat, isPause, isFocus));
    // Losing focus without a pause, as under a dialog, does not save.
    if (isPause && !isFocus) NormalSave();
}

}  // namespace com::quennel::lumora
