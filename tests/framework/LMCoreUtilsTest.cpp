/*
 * Checks the static helpers that forward to Java methods, using a fake bridge that answers calls,
 * fails on request and records arguments. The text operations run from one table, first with a
 * working Java side and then with a throwing one. Most helpers turn a Java failure into a fallback
 * value or swallow it, while SocialShare lets it reach the caller. The MD5 digest is tested apart,
 * without the fixture's bridge.
 */
#include "framework/LMCoreUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/android/FakeJavaBridge.h"
#include "platform/android/JavaException.h"
#include "platform/android/ScopedJavaBridge.h"
#include "platform/engine/Debug.h"

using com::quennel::lumora::LMCoreUtils;
using android::FakeJavaBridge;
using android::JavaArgs;
using android::JavaObjectPtr;
using android::JavaValue;

namespace {

class LMCoreUtilsTest : public testing::Test {
protected:
    std::shared_ptr<FakeJavaBridge> bridge = std::make_shared<FakeJavaBridge>();
    // Built from the bridge above, so it must stay declared after it; members are initialized in
    // declaration order.
    android::ScopedJavaBridge installed{bridge};
};

// One row per text operation: the Java method it calls, whether the activity goes first, and the
// answer it falls back to when the Java side fails.
struct TextOperation {
    const char* method;
    bool takesActivity;
    std::function<std::string()> call;
    // The arguments expected after the activity, or from the first position when no activity is
    // passed.
    std::vector<std::string> extraArgs;
    std::string fallback;
};

// Operations that return content fall back to an empty string, those that describe the app or
// device to "unknown".
std::vector<TextOperation> TextOperations() {
    return {
        {"readTextFileFromAssets", true, [] { return LMCoreUtils::ReadTextFileFromAssets("TapdbConf.json"); },
         {"TapdbConf.json"}, ""},
        {"getAppName", true, [] { return LMCoreUtils::GetAppName(); }, {}, "unknown"},
        {"getAppVersion", true, [] { return LMCoreUtils::GetAppVersion(); }, {}, "unknown"},
        {"getDeviceCRC", false, [] { return LMCoreUtils::GetDeviceCRC(); }, {}, "unknown"},
        {"encodeBase64", false, [] { return LMCoreUtils::EncodeBase64("plain"); }, {"plain"}, ""},
        {"decodeBase64", false, [] { return LMCoreUtils::DecodeBase64("cGxhaW4="); }, {"cGxhaW4="}, ""},
    };
}

}  // namespace

TEST_F(LMCoreUtilsTest, TextOperationsCallTheirJavaMethodWithTheirArguments) {
    for (const auto& op : TextOperations()) {
        SCOPED_TRACE(op.method);
        // The answer carries the method name, so a helper calling the wrong Java method returns
        // the wrong text. The handler refers to op, which lives only as long as the loop's table,
        // so it may be called only within the loop.
        bridge->OnStatic(LMCoreUtils::JAVA_CLASS, op.method,
                         [&](const JavaArgs&) { return JavaValue(std::string("answer of ") + op.method); });
        // Starting from an empty record makes the count below mean exactly one call by this row.
        bridge->ClearRecords();
        EXPECT_EQ(op.call(), std::string("answer of ") + op.method);

        auto calls = bridge->RecordsOf(op.method);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].className, LMCoreUtils::JAVA_CLASS);
        JavaArgs expected;
        if (op.takesActivity) expected.push_back(bridge->activity());
        for (const auto& a : op.extraArgs) expected.push_back(a);
        EXPECT_EQ(calls[0].args, expected);
    }
}

TEST_F(LMCoreUtilsTest, TextOperationsFallBackWhenTheJavaSideFails) {
    for (const auto& op : TextOperations()) {
        SCOPED_TRACE(op.method);
        // The return type has to be spelled out: a body that only throws would be deduced as void.
        bridge->OnStatic(LMCoreUtils::JAVA_CLASS, op.method, [](const JavaArgs&) -> JavaValue {
            throw android::JavaException("java.io.IOException: boom");
        });
        engine::LogCapture log;
        EXPECT_EQ(op.call(), op.fallback);
        // The caller sees just the fallback, so the log is where the Java message survives.
        EXPECT_TRUE(log.Contains("boom"));
    }
}

TEST_F(LMCoreUtilsTest, FallbacksAlsoCoverAMissingClassOrActivity) {
    // No LMCoreUtils class at all: the class lookup itself fails.
    EXPECT_EQ(LMCoreUtils::GetAppVersion(), "unknown");
    EXPECT_FALSE(LMCoreUtils::IsDebugVersion());

    // The same two calls now succeed, because the failures above were not remembered.
    bridge->OnStatic(LMCoreUtils::JAVA_CLASS, "getAppVersion", [](const JavaArgs&) { return JavaValue("1.0.3"); });
    bridge->OnStatic(LMCoreUtils::JAVA_CLASS, "isDebugVersion", [](const JavaArgs&) { return JavaValue(true); });
    EXPECT_EQ(LMCoreUtils::GetAppVersion(), "1.0.3") << "a failed lookup is tried again";
    EXPECT_TRUE(LMCoreUtils::IsDebugVersion());

    // The activity is looked up on each call: the version was read a moment ago, yet it turns into
    // "unknown" as soon as that lookup fails.
    bridge->Fail(LMCoreUtils::UNTIY_JAVA_CLASS);  // no current activity
    EXPECT_EQ(LMCoreUtils::GetAppVersion(), "unknown");
    EXPECT_FALSE(LMCoreUtils::IsDebugVersion());
}

TEST_F(LMCoreUtilsTest, AlertPassesTitleAndTextAndSwallowsFailures) {
    // An empty JavaValue stands for the result of a void Java method.
    bridge->OnStatic(LMCoreUtils::JAVA_CLASS, "showAlertDialog", [](const JavaArgs&) { return JavaValue(); });
    LMCoreUtils::ShowAlertDialog("提示", "广告正在准备，\n请再试一次。");
    auto calls = bridge->RecordsOf("showAlertDialog");
    ASSERT_EQ(calls.size(), 1u);
    // The activity goes first, then title and text, with the line break passed on unchanged.
    EXPECT_EQ(calls[0].args, (JavaArgs{bridge->activity(), std::string("提示"), std::string("广告正在准备，\n请再试一次。")}));

    bridge->Fail(LMCoreUtils::JAVA_CLASS, "showAlertDialog");
    EXPECT_NO_THROW(LMCoreUtils::ShowAlertDialog("t", "d"));
}

TEST_F(LMCoreUtilsTest, SocialShareShapesTheTextAndLetsFailuresThrough) {
    bridge->OnStatic(LMCoreUtils::JAVA_CLASS, "openShareDialog", [](const JavaArgs&) { return JavaValue(); });
    // An empty title leaves just the description, a space and the link. With a title, a first line
    // holding it in 【】 brackets is put in front.
    LMCoreUtils::SocialShare("", "来玩", "https://example.com", "/data/datas/screencapture.jpg");
    LMCoreUtils::SocialShare("维尔米拉", "来玩", "https://example.com", "/data/datas/screencapture.jpg");
    auto calls = bridge->RecordsOf("openShareDialog");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (JavaArgs{bridge->activity(), std::string("来玩 https://example.com"),
                                       std::string("/data/datas/screencapture.jpg")}));
    // Index 0 is the activity, so index 1 is the composed text.
    EXPECT_EQ(std::get<std::string>(calls[1].args[1]), "【维尔米拉】\n来玩 https://example.com");

    bridge->Fail(LMCoreUtils::JAVA_CLASS, "openShareDialog");
    // Unlike the alert, a failed share is not swallowed, so code calling it must be ready for a
    // JavaException.
    EXPECT_THROW(LMCoreUtils::SocialShare("", "d", "u", "p"), android::JavaException);
}

TEST(LMCoreUtilsMD5Test, DigestsAreLowerCaseHex) {
    struct Case {
        std::string text;
        std::string md5;
    };
    // The empty text has a digest too. The last row is non-ASCII: the digest covers the string's
    // encoded bytes, six for these two characters in UTF-8.
    const Case cases[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
                          {"a", "0cc175b9c0f1b6a831c399e269772661"},
                          {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
                          {"中文", "a7bac2239fcdcb3a067903d8077c4a07"}};
    for (const auto& c : cases) EXPECT_EQ(LMCoreUtils::GetMD5Hash(c.text), c.md5) << c.text;
}
