#pragma once
// A Java object (or, through AndroidJavaClass, a Java class) as the game calls it:
//
//   AndroidJavaObject bridge("com.example.Bridge");             // new Bridge()
//   auto shared = bridge.CallStatic<AndroidJavaObject>("GetInstance");
//   shared.Call("setGravity", 48);
//   std::string text = shared.Call<std::string>("describe", "x");
//
// Arguments may be texts, 32-bit integers, booleans, objects or nullptr. Results convert to void,
// bool, int, std::string (Java null reads as the empty text) or AndroidJavaObject (null reads as
// an empty object). A result of another type, a missing class or method and anything thrown on
// the Java side raise JavaException. Calls go through the bridge installed at the time of the call.

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/android/JavaBridge.h"
#include "platform/android/JavaException.h"
#include "platform/android/JavaValue.h"

namespace android {

class AndroidJavaObject;

namespace detail {

inline JavaValue ToJava(std::nullptr_t) { return std::monostate{}; }
inline JavaValue ToJava(bool value) { return value; }
inline JavaValue ToJava(int value) { return value; }
inline JavaValue ToJava(const char* value) { return std::string(value); }
inline JavaValue ToJava(std::string value) { return value; }
JavaValue ToJava(const AndroidJavaObject& value);

template <class... A>
JavaArgs PackArgs(A&&... args) {
    JavaArgs packed;
    packed.reserve(sizeof...(A));
    (packed.push_back(ToJava(std::forward<A>(args))), ...);
    return packed;
}

template <class R>
R FromJava(JavaValue value, const std::string& what);

}  // namespace detail

class AndroidJavaObject {
public:
    // Java null.
    AndroidJavaObject() = default;
    // A new object of `className`, made with its constructor that takes `args`.
    template <class... A>
    explicit AndroidJavaObject(const std::string& className, A&&... args)
        : className_(className),
          peer_(JavaBridge::Current().NewObject(className, detail::PackArgs(std::forward<A>(args)...))) {
        if (!peer_) throw JavaException("constructor of " + className + " returned null");
    }
    // Wraps a reference handed back by the bridge (nullptr gives Java null).
    static AndroidJavaObject FromPeer(JavaObjectPtr peer);

    template <class R = void, class... A>
    R Call(const std::string& method, A&&... args) const {
        if (!peer_) throw JavaException("java.lang.NullPointerException: " + method + " called on null");
        return detail::FromJava<R>(
            JavaBridge::Current().Call(peer_, method, detail::PackArgs(std::forward<A>(args)...)),
            className_ + "." + method);
    }
    template <class R = void, class... A>
    R CallStatic(const std::string& method, A&&... args) const {
        RequireClass(method);
        return detail::FromJava<R>(JavaBridge::Current().CallStatic(
                                       className_, method, detail::PackArgs(std::forward<A>(args)...)),
                                   className_ + "." + method);
    }
    template <class R>
    R GetStatic(const std::string& field) const {
        RequireClass(field);
        return detail::FromJava<R>(JavaBridge::Current().GetStatic(className_, field),
                                   className_ + "." + field);
    }

    const std::string& className() const { return className_; }
    const JavaObjectPtr& peer() const { return peer_; }
    // False for Java null (and for a class, which is no instance).
    explicit operator bool() const { return static_cast<bool>(peer_); }

protected:
    struct ClassTag {};
    AndroidJavaObject(ClassTag, std::string className) : className_(std::move(className)) {}

private:
    void RequireClass(const std::string& member) const {
        if (className_.empty()) throw JavaException("java.lang.NullPointerException: " + member + " of null");
    }
    std::string className_;
    JavaObjectPtr peer_;
};

namespace detail {

inline JavaValue ToJava(const AndroidJavaObject& value) { return value.peer(); }

template <class R>
R FromJava(JavaValue value, const std::string& what) {
    if constexpr (std::is_void_v<R>) {
        (void)value;
        (void)what;
    } else if constexpr (std::is_same_v<R, AndroidJavaObject>) {
        if (std::holds_alternative<std::monostate>(value)) return AndroidJavaObject();
        if (auto* peer = std::get_if<JavaObjectPtr>(&value)) return AndroidJavaObject::FromPeer(*peer);
        throw JavaException(what + " returned " + DescribeJavaValue(value) + ", not an object");
    } else if constexpr (std::is_same_v<R, std::string>) {
        if (std::holds_alternative<std::monostate>(value)) return std::string();
        if (auto* text = std::get_if<std::string>(&value)) return std::move(*text);
        throw JavaException(what + " returned " + DescribeJavaValue(value) + ", not a string");
    } else if constexpr (std::is_same_v<R, bool>) {
        if (auto* flag = std::get_if<bool>(&value)) return *flag;
        throw JavaException(what + " returned " + DescribeJavaValue(value) + ", not a boolean");
    } else if constexpr (std::is_same_v<R, int>) {
        if (auto* number = std::get_if<int>(&value)) return *number;
        throw JavaException(what + " returned " + DescribeJavaValue(value) + ", not an int");
    } else {
        static_assert(std::is_void_v<R>, "results are void, bool, int, std::string or AndroidJavaObject");
    }
}

}  // namespace detail

}  // namespace android
