#pragma once
// The engine's Android player class: it holds the current activity, and it carries messages from
// Java code to a named object's method in the game.

#include <string>

#include "platform/android/AndroidJavaObject.h"

namespace android {

class VelmiraPlayer {
public:
    // Java name of the player class; its static field "currentActivity" is the running activity.
    static constexpr const char* kJavaClass = "org.velmira.engine.VelmiraPlayer";
    static constexpr const char* kCurrentActivityField = "currentActivity";

    // Fetched anew on each call: the activity may be recreated while the app runs.
    static AndroidJavaObject currentActivity();

    // A message from the Java side to the method `method` of the object named `objectName`, with
    // one text argument; the engine delivers it at the start of the next frame.
    static void SendMessage(const std::string& objectName, const std::string& method,
                            const std::string& argument);
};

}  // namespace android
