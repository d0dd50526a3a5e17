/*
 * Tests the C++ handles for Java classes and objects against a fake bridge that answers calls with
 * lambdas and records them. A test first registers classes and methods on the bridge, then calls
 * through AndroidJavaClass or AndroidJavaObject and checks the converted result, the recorded
 * arguments or the JavaException. Handles go through whichever bridge is installed, so the fixture
 * installs its own for the length of each test.
 */
#include "platform/android/AndroidJavaObject.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/android/AndroidJavaClass.h"
#include "platform/android/FakeJavaBridge.h"
#include "platform/android/ScopedJavaBridge.h"
#include "platform/android/VelmiraPlayer.h"

using namespace android;

namespace {

constexpr const char* kBridgeClass = "com.example.Bridge";

class AndroidJavaObjectTest : public testing::Test {
protected:
    // Declared before the member that installs it, because members are initialised in this order
    // and the next one needs a finished bridge.
    std::shared_ptr<FakeJavaBridge> bridge = std::make_shared<FakeJavaBridge>();
    ScopedJavaBridge installed{bridge};
};

}  // namespace

TEST_F(AndroidJavaObjectTest, ArgumentsCrossAsJavaValues) {
    // Registering a static method also makes its class known, so the handle below can be created
    // without AddClass. The empty JavaValue stands for null.
    bridge->OnStatic(kBridgeClass, "take", [](const JavaArgs&) { return JavaValue(); });
    AndroidJavaClass cls(kBridgeClass);
    auto activity = VelmiraPlayer::currentActivity();
    cls.CallStatic("take", activity, "text", std::string("str"), 48, true, nullptr);

    auto calls = bridge->RecordsOf("take");
    ASSERT_EQ(calls.size(), 1u);
    const JavaArgs& args = calls[0].args;
    ASSERT_EQ(args.size(), 6u);
    // The activity handle is unwrapped on the way: the bridge receives the same peer it holds
    // itself, not a copy.
    EXPECT_EQ(std::get<JavaObjectPtr>(args[0]), bridge->activity());
    // A string literal must arrive as a string. A const char* converts to bool just as easily, so
    // the overload for texts has to win.
    EXPECT_EQ(std::get<std::string>(args[1]), "text");
    EXPECT_EQ(std::get<std::string>(args[2]), "str");
    EXPECT_EQ(std::get<int>(args[3]), 48);
    EXPECT_EQ(std::get<bool>(args[4]), true);
    // nullptr crosses as the empty alternative of the variant, which is how Java null is
    // represented.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(args[5]));
}

TEST_F(AndroidJavaObjectTest, ResultsConvertAndNullReadsAsEmpty) {
    bridge->OnStatic(kBridgeClass, "text", [](const JavaArgs&) { return JavaValue(std::string("hello")); });
    bridge->OnStatic(kBridgeClass, "number", [](const JavaArgs&) { return JavaValue(7); });
    bridge->OnStatic(kBridgeClass, "flag", [](const JavaArgs&) { return JavaValue(true); });
    bridge->OnStatic(kBridgeClass, "null", [](const JavaArgs&) { return JavaValue(); });
    AndroidJavaClass cls(kBridgeClass);

    EXPECT_EQ(cls.CallStatic<std::string>("text"), "hello");
    EXPECT_EQ(cls.CallStatic<int>("number"), 7);
    EXPECT_TRUE(cls.CallStatic<bool>("flag"));
    // Null has a natural empty form for these two types: an empty string and a handle that tests
    // false.
    EXPECT_EQ(cls.CallStatic<std::string>("null"), "");
    EXPECT_FALSE(cls.CallStatic<AndroidJavaObject>("null"));
}

TEST_F(AndroidJavaObjectTest, AResultOfAnotherTypeIsAJavaError) {
    bridge->OnStatic(kBridgeClass, "number", [](const JavaArgs&) { return JavaValue(7); });
    bridge->OnStatic(kBridgeClass, "null", [](const JavaArgs&) { return JavaValue(); });
    AndroidJavaClass cls(kBridgeClass);
    // Results are not converted between kinds, so 7 does not become "7".
    EXPECT_THROW(cls.CallStatic<std::string>("number"), JavaException);
    EXPECT_THROW(cls.CallStatic<AndroidJavaObject>("number"), JavaException);
    // A null boolean or int has no value to give.
    EXPECT_THROW(cls.CallStatic<bool>("null"), JavaException);
    EXPECT_THROW(cls.CallStatic<int>("null"), JavaException);
}

TEST_F(AndroidJavaObjectTest, ObjectsAreMadeAndCalledThroughTheirPeer) {
    // The shape of a bridge object reached through a static accessor of its own class.
    bridge->AddClass(kBridgeClass);
    auto shared = bridge->MakeObject(kBridgeClass);
    bridge->OnStatic(kBridgeClass, "GetInstance", [&](const JavaArgs&) { return JavaValue(shared); });
    int gravity = 0;
    bridge->OnCall(kBridgeClass, "setGravity", [&](JavaPeer& self, const JavaArgs& args) {
        // The call must land on the object that GetInstance returned, not on the one constructed
        // as made, although both have the same class.
        EXPECT_EQ(&self, shared.get());
        gravity = std::get<int>(args.at(0));
        return JavaValue();
    });

    AndroidJavaObject made(kBridgeClass);
    ASSERT_TRUE(made);
    EXPECT_EQ(made.className(), kBridgeClass);
    // A static call through an instance handle uses the class of that instance.
    auto instance = made.CallStatic<AndroidJavaObject>("GetInstance");
    instance.Call("setGravity", 87);
    EXPECT_EQ(gravity, 87);
    // Only the construction of made counts as a constructor call; MakeObject created the shared
    // peer without recording one.
    EXPECT_EQ(bridge->RecordsOf("<init>").size(), 1u);
}

TEST_F(AndroidJavaObjectTest, MissingClassesMethodsAndNullTargetsThrow) {
    EXPECT_THROW(AndroidJavaClass("com.example.Missing"), JavaException);
    EXPECT_THROW(AndroidJavaObject("com.example.Missing"), JavaException);
    // From here on the class exists, so the errors below are about the missing method and field,
    // not about the class.
    bridge->AddClass(kBridgeClass);
    AndroidJavaClass cls(kBridgeClass);
    EXPECT_THROW(cls.CallStatic("absent"), JavaException);
    EXPECT_THROW(cls.GetStatic<int>("absent"), JavaException);
    // A default handle refers to no object, and both instance and static calls on it must throw.
    AndroidJavaObject null;
    EXPECT_THROW(null.Call("anything"), JavaException);
    EXPECT_THROW(null.CallStatic("anything"), JavaException);
    // A class handle is no instance.
    EXPECT_THROW(cls.Call("anything"), JavaException);
}

TEST_F(AndroidJavaObjectTest, FailuresCanBeOrderedPerMethodOrPerClass) {
    bridge->OnStatic(kBridgeClass, "a", [](const JavaArgs&) { return JavaValue(1); });
    bridge->OnStatic(kBridgeClass, "b", [](const JavaArgs&) { return JavaValue(2); });
    AndroidJavaClass cls(kBridgeClass);

    // A failure ordered for one method leaves the others of the class working, so "b" still
    // returns 2.
    bridge->Fail(kBridgeClass, "a");
    EXPECT_THROW(cls.CallStatic<int>("a"), JavaException);
    EXPECT_EQ(cls.CallStatic<int>("b"), 2);

    // Without a method name the whole class fails: calls through a handle made earlier as well as
    // the creation of a new one.
    bridge->Fail(kBridgeClass);
    EXPECT_THROW(cls.CallStatic<int>("b"), JavaException);
    // The braces are needed. With parentheses this statement would declare a variable named
    // kBridgeClass and not create a handle from the constant.
    EXPECT_THROW(AndroidJavaClass{kBridgeClass}, JavaException);

    bridge->ClearFailures();
    EXPECT_EQ(cls.CallStatic<int>("a"), 1);
    // Failed calls are recorded too, so tests can tell "not called" from "called and failed".
    EXPECT_EQ(bridge->RecordsOf("a").size(), 2u);
}

TEST(JavaBridgeTest, CallsGoToTheBridgeInstalledAtCallTime) {
    auto outer = std::make_shared<FakeJavaBridge>();
    outer->OnStatic(kBridgeClass, "who", [](const JavaArgs&) { return JavaValue(std::string("outer")); });
    ScopedJavaBridge first(outer);
    // Created while the outer bridge is installed, then used under both bridges. It must not hold
    // on to the first one.
    AndroidJavaClass cls(kBridgeClass);
    {
        auto inner = std::make_shared<FakeJavaBridge>();
        inner->OnStatic(kBridgeClass, "who", [](const JavaArgs&) { return JavaValue(std::string("inner")); });
        ScopedJavaBridge second(inner);
        EXPECT_EQ(&JavaBridge::Current(), inner.get());
        EXPECT_EQ(cls.CallStatic<std::string>("who"), "inner");
    }
    // Leaving the block ends the inner installation and brings back the bridge that was current
    // before it.
    EXPECT_EQ(&JavaBridge::Current(), outer.get());
    EXPECT_EQ(cls.CallStatic<std::string>("who"), "outer");
}

TEST(JavaValueTest, DescriptionsNameEveryKind) {
    auto peer = std::make_shared<JavaPeer>("java.io.File");
    // Texts are quoted and objects show class and id, so "3" and 3 can be told apart in a message.
    // The id is read from the peer because the test does not control which number it gets.
    EXPECT_EQ(DescribeJavaArgs({JavaValue(), true, 3, std::string("t"), peer}),
              "(null, true, 3, \"t\", <java.io.File#" + std::to_string(peer->id()) + ">)");
}
