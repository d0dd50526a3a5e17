/*
 * Passes calls both ways between game and Java: the activity is read from a static Java field, and
 * a message for the game joins the engine's event queue.
 */
#include "platform/android/VelmiraPlayer.h"

#include "platform/android/AndroidJavaClass.h"
#include "platform/engine/Application.h"

namespace android {

AndroidJavaObject VelmiraPlayer::currentActivity() {
    return AndroidJavaClass(kJavaClass).GetStatic<AndroidJavaObject>(kCurrentActivityField);
}

void VelmiraPlayer::SendMessage(const std::string& objectName, const std::string& method,
                                const std::string& argument) {
    engine::Application::SendMessageToObject(objectName, method, argument);
}

}  // namespace android
