#pragma once
// What crosses the bridge: Java null, booleans, 32-bit integers, strings and object references.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/android/JavaPeer.h"

namespace android {

using JavaObjectPtr = std::shared_ptr<JavaPeer>;
using JavaValue = std::variant<std::monostate, bool, int, std::string, JavaObjectPtr>;
using JavaArgs = std::vector<JavaValue>;

// "null", "true", "42", "\"text\"", "<java.io.File#3>": for logs and test failure messages.
std::string DescribeJavaValue(const JavaValue& value);
std::string DescribeJavaArgs(const JavaArgs& args);

}  // namespace android
