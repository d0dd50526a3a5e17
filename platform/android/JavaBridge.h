#pragma once
// The Java side of the app as native code reaches it: classes by name, their static methods and
// fields, new objects and instance methods. On a device this is JNI; the desktop build answers
// the maker's classes with desktop behaviour (DesktopJavaBridge); tests install a FakeJavaBridge.
// Every call is made on the main thread. Java-side failures throw JavaException.

#include <memory>
#include <string>

#include "platform/android/JavaValue.h"

namespace android {

class JavaBridge {
public:
    virtual ~JavaBridge();

    // Throws JavaException when the class cannot be found.
    virtual void FindClass(const std::string& className) = 0;
    virtual JavaObjectPtr NewObject(const std::string& className, const JavaArgs& args) = 0;
    virtual JavaValue CallStatic(const std::string& className, const std::string& method,
                                 const JavaArgs& args) = 0;
    virtual JavaValue GetStatic(const std::string& className, const std::string& field) = 0;
    virtual JavaValue Call(const JavaObjectPtr& target, const std::string& method,
                           const JavaArgs& args) = 0;

    // The installed bridge; the desktop bridge until another one is installed.
    static JavaBridge& Current();
    // Installs `bridge` (nullptr goes back to the desktop bridge) and returns the previous one.
    static std::shared_ptr<JavaBridge> Install(std::shared_ptr<JavaBridge> bridge);
};

}  // namespace android
