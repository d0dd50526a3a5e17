/*
 * Plays back handlers and values from tables keyed by class and member name. The calls that stand
 * for Java first add a record, then look for an ordered failure, and only then look up the class
 * or member. A call that throws is therefore still in the records, and an ordered failure wins
 * over a missing entry. Teaching a member also makes its class known.
 */
#include "platform/android/FakeJavaBridge.h"

#include "platform/android/JavaException.h"
#include "platform/android/MakerClasses.h"
#include "platform/android/VelmiraPlayer.h"

namespace android {

FakeJavaBridge::FakeJavaBridge() : activity_(std::make_shared<JavaPeer>(kActivityClass)) {
    // This makes the player class known as well; the activity's class has no member yet and is
    // added by name.
    OnStaticField(VelmiraPlayer::kJavaClass, VelmiraPlayer::kCurrentActivityField, activity_);
    AddClass(kActivityClass);
}

void FakeJavaBridge::AddClass(const std::string& className) { classes_.insert(className); }

void FakeJavaBridge::OnStatic(const std::string& className, const std::string& method, StaticHandler handler) {
    AddClass(className);
    // Assignment replaces an earlier handler for the same name. Argument types are not part of the
    // key, so one handler serves all overloads.
    statics_[{className, method}] = std::move(handler);
}

void FakeJavaBridge::OnStaticField(const std::string& className, const std::string& field, JavaValue value) {
    AddClass(className);
    fields_[{className, field}] = std::move(value);
}

void FakeJavaBridge::OnCall(const std::string& className, const std::string& method, InstanceHandler handler) {
    AddClass(className);
    methods_[{className, method}] = std::move(handler);
}

// Leaves the handlers in place and does not make the class known, so ClearFailures brings back the
// behaviour from before.
void FakeJavaBridge::Fail(const std::string& className, const std::string& member) {
    failures_.insert({className, member});
}

void FakeJavaBridge::ClearFailures() { failures_.clear(); }

JavaObjectPtr FakeJavaBridge::MakeObject(const std::string& className) {
    AddClass(className);
    return std::make_shared<JavaPeer>(className);
}

// Matches the member name across all classes and returns copies, which stay valid after
// ClearRecords or further calls.
std::vector<FakeJavaBridge::Record> FakeJavaBridge::RecordsOf(const std::string& member) const {
    std::vector<Record> out;
    for (const auto& r : records_) {
        if (r.member == member) out.push_back(r);
    }
    return out;
}

void FakeJavaBridge::CheckFailure(const std::string& className, const std::string& member) const {
    // The key with an empty member stands for the whole class, so it is tested for every member
    // too.
    if (failures_.count({className, std::string()}) || failures_.count({className, member})) {
        std::string what = member.empty() ? className : className + "." + member;
        throw JavaException("java.lang.RuntimeException: " + what + " failed (told to)");
    }
}

void FakeJavaBridge::RequireClass(const std::string& className) const {
    CheckFailure(className, {});
    if (!classes_.count(className)) throw JavaException("java.lang.ClassNotFoundException: " + className);
}

void FakeJavaBridge::FindClass(const std::string& className) {
    records_.push_back({Kind::FindClass, className, {}, {}, nullptr});
    RequireClass(className);
}

// The arguments are recorded but not checked. Failing "<init>" blocks construction while FindClass
// still succeeds.
JavaObjectPtr FakeJavaBridge::NewObject(const std::string& className, const JavaArgs& args) {
    records_.push_back({Kind::NewObject, className, "<init>", args, nullptr});
    RequireClass(className);
    CheckFailure(className, "<init>");
    return std::make_shared<JavaPeer>(className);
}

JavaValue FakeJavaBridge::CallStatic(const std::string& className, const std::string& method, const JavaArgs& args) {
    records_.push_back({Kind::CallStatic, className, method, args, nullptr});
    RequireClass(className);
    CheckFailure(className, method);
    auto it = statics_.find({className, method});
    if (it == statics_.end()) {
        throw JavaException("java.lang.NoSuchMethodError: " + className + "." + method + DescribeJavaArgs(args));
    }
    return it->second(args);
}

JavaValue FakeJavaBridge::GetStatic(const std::string& className, const std::string& field) {
    records_.push_back({Kind::GetStatic, className, field, {}, nullptr});
    RequireClass(className);
    CheckFailure(className, field);
    auto it = fields_.find({className, field});
    if (it == fields_.end()) throw JavaException("java.lang.NoSuchFieldError: " + className + "." + field);
    return it->second;
}

JavaValue FakeJavaBridge::Call(const JavaObjectPtr& target, const std::string& method, const JavaArgs& args) {
    // Read before the null check so that a call on null is recorded too, with an empty class name.
    const std::string className = target ? target->className() : std::string();
    records_.push_back({Kind::Call, className, method, args, target});
    if (!target) throw JavaException("java.lang.NullPointerException: " + method + " called on null");
    // Checks only for a class-wide failure, not whether the class is known: an object of a class
    // never added ends in NoSuchMethodError.
    CheckFailure(className, {});
    CheckFailure(className, method);
    auto it = methods_.find({className, method});
    if (it == methods_.end()) {
        throw JavaException("java.lang.NoSuchMethodError: " + className + "." + method + DescribeJavaArgs(args));
    }
    return it->second(*target, args);
}

}  // namespace android
