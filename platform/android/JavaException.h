#pragma once
// An error raised on the Java side of the bridge: a missing class or method, a wrong argument, or
// an exception thrown by the Java code itself. Callers that have a fallback catch exactly this.

#include <stdexcept>
#include <string>

namespace android {

class JavaException : public std::runtime_error {
public:
    explicit JavaException(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace android
