/*
 * Turns bridge values into short text, picking the form by the type the variant holds; argument
 * lists are built from the same single-value form.
 */
#include "platform/android/JavaValue.h"

#include <type_traits>

namespace android {

std::string DescribeJavaValue(const JavaValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return "null";
            } else if constexpr (std::is_same_v<V, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<V, int>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<V, std::string>) {
                return "\"" + v + "\"";
            } else {
                // A null pointer reads the same as monostate, and must be caught before v is
                // dereferenced.
                if (!v) return "null";
                return "<" + v->className() + "#" + std::to_string(v->id()) + ">";
            }
        },
        value);
}

std::string DescribeJavaArgs(const JavaArgs& args) {
    std::string out = "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The number 1 and the text a give (1, "a"); an empty list gives ().
        if (i) out += ", ";
        out += DescribeJavaValue(args[i]);
    }
    return out + ")";
}

}  // namespace android
