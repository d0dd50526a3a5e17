/*
 * Makes handles without constructing a Java object: FromPeer wraps an existing reference, and
 * AndroidJavaClass names a class and looks it up at once.
 */
#include "platform/android/AndroidJavaObject.h"

#include "platform/android/AndroidJavaClass.h"

namespace android {

AndroidJavaObject AndroidJavaObject::FromPeer(JavaObjectPtr peer) {
    AndroidJavaObject object;
    if (peer) {
        // Read before the move, which leaves peer null.
        object.className_ = peer->className();
        object.peer_ = std::move(peer);
    }
    return object;
}

AndroidJavaClass::AndroidJavaClass(const std::string& className)
    : AndroidJavaObject(ClassTag{}, className) {
    JavaBridge::Current().FindClass(className);
}

}  // namespace android
