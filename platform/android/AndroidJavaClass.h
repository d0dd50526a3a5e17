#pragma once
// A Java class by name, for its static methods and fields. Looking the class up when the handle
// is made lets callers keep the handle once it worked and retry after a failure.

#include <string>

#include "platform/android/AndroidJavaObject.h"

namespace android {

class AndroidJavaClass : public AndroidJavaObject {
public:
    // Throws JavaException when the class is not there.
    explicit AndroidJavaClass(const std::string& className);
};

}  // namespace android
