#pragma once
// A bridge for tests: answers only what the test taught it, records every call (failed ones too)
// and can be told to fail, to exercise the callers' fallbacks.
//
//   auto bridge = std::make_shared<FakeJavaBridge>();
//   bridge->OnStatic(kLMCoreUtilsClass, "getAppVersion", [](const JavaArgs&) { return JavaValue("1.2"); });
//   bridge->Fail(kLMCoreUtilsClass, "getDeviceCRC");
//   ScopedJavaBridge installed(bridge);
//
// The player class is known from the start, its "currentActivity" being activity().

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/android/JavaBridge.h"

namespace android {

class FakeJavaBridge : public JavaBridge {
public:
    enum class Kind { FindClass, NewObject, CallStatic, GetStatic, Call };
    struct Record {
        Kind kind;
        std::string className;  // for Call: the target's class
        std::string member;     // method or field; "<init>" for NewObject, empty for FindClass
        JavaArgs args;
        JavaObjectPtr target;   // for Call
    };
    using StaticHandler = std::function<JavaValue(const JavaArgs& args)>;
    using InstanceHandler = std::function<JavaValue(JavaPeer& self, const JavaArgs& args)>;

    FakeJavaBridge();

    // Makes the class known: FindClass succeeds and NewObject makes a plain object of it.
    void AddClass(const std::string& className);
    void OnStatic(const std::string& className, const std::string& method, StaticHandler handler);
    void OnStaticField(const std::string& className, const std::string& field, JavaValue value);
    // Instance method of every object of `className`.
    void OnCall(const std::string& className, const std::string& method, InstanceHandler handler);
    // From now on `member` of `className` (every member and the lookup itself when empty) throws
    // JavaException.
    void Fail(const std::string& className, const std::string& member = {});
    void ClearFailures();

    // A plain object of `className`, for handlers to return.
    JavaObjectPtr MakeObject(const std::string& className);
    const JavaObjectPtr& activity() const { return activity_; }

    const std::vector<Record>& records() const { return records_; }
    // Records of one method or field, in call order.
    std::vector<Record> RecordsOf(const std::string& member) const;
    void ClearRecords() { records_.clear(); }

    void FindClass(const std::string& className) override;
    JavaObjectPtr NewObject(const std::string& className, const JavaArgs& args) override;
    JavaValue CallStatic(const std::string& className, const std::string& method,
                         const JavaArgs& args) override;
    JavaValue GetStatic(const std::string& className, const std::string& field) override;
    JavaValue Call(const JavaObjectPtr& target, const std::string& method,
                   const JavaArgs& args) override;

private:
    using Key = std::pair<std::string, std::string>;
    void CheckFailure(const std::string& className, const std::string& member) const;
    void RequireClass(const std::string& className) const;

    std::set<std::string> classes_;
    std::map<Key, StaticHandler> statics_;
    std::map<Key, JavaValue> fields_;
    std::map<Key, InstanceHandler> methods_;
    std::set<Key> failures_;
    std::vector<Record> records_;
    JavaObjectPtr activity_;
};

}  // namespace android
