/*
 * Asks the current activity for its files directory and returns the canonical path. A null
 * activity or directory gives an empty string silently; a JavaException gives the same result but
 * is logged.
 */
#include "platform/android/ActivityFiles.h"

#include "platform/android/JavaException.h"
#include "platform/android/VelmiraPlayer.h"
#include "platform/engine/Debug.h"

namespace android {

std::string CurrentActivityFilesDir() {
    try {
        auto activity = VelmiraPlayer::currentActivity();
        if (!activity) return {};
        auto dir = activity.Call<AndroidJavaObject>("getFilesDir");
        if (!dir) return {};
        return dir.Call<std::string>("getCanonicalPath");
    } catch (const JavaException& e) {
        engine::Debug::LogError(std::string("CurrentActivityFilesDir: ") + e.what());
        return {};
    }
}

}  // namespace android
