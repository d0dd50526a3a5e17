/*
 * Drives the tracker component directly, with Java and TapDB both replaced by fakes, and checks
 * what it sends to TapDB and in which order. On Android, Init reads the settings through the Java
 * bridge and then sends start, user and server; on the desktop platform used here it does nothing.
 * Init may be called by hand and again by the component's own start, so several tests check that
 * the second call adds nothing. The fakes have to outlive the runtime, because destroying a
 * tracker also sends a call.
 */
#include "framework/LumoraTrackerTapDB.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/LMCoreUtils.h"
#include "platform/android/FakeJavaBridge.h"
#include "platform/android/JavaException.h"
#include "platform/android/ScopedJavaBridge.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/tapdb/FakeTapDBClient.h"
#include "platform/tapdb/TapDB.h"

using namespace com::quennel::lumora;
using android::JavaArgs;
using android::JavaValue;
using nlohmann::json;

namespace {

// The version here, 9, differs on purpose from the 1.0.3 that the fake Java side returns, so a
// test can tell which of the two reaches TapDB.
constexpr const char* kSettings =
    R"({"TapDB_Tracker_AppID":"app-7","TapDB_Tracker_ChannelID":"taptap","GameVersion_ID":"9"})";

// A runtime, a fake Java side that serves the settings file, version and device id, and a fake
// TapDB. The platform is put back after each test.
class TrackerTest : public testing::Test {
protected:
    void SetUp() override {
        previousPlatform = engine::Application::platform();
        previousClient = tapdb::TapDB::SetClient(tapdb);
        // The handler looks at the settings member on each call, so a test can change it after
        // SetUp and before Init. It also checks that the second Java argument names the expected
        // file.
        bridge->OnStatic(LMCoreUtils::JAVA_CLASS, "readTextFileFromAssets", [this](const JavaArgs& args) {
            EXPECT_EQ(std::get<std::string>(args.at(1)), "TapdbConf.json");
            // An empty optional stands for a missing file, which Java reports by throwing.
            if (!settings) throw android::JavaException("java.io.FileNotFoundException: TapdbConf.json");
            return JavaValue(*settings);
        });
        bridge->OnStatic(LMCoreUtils::JAVA_CLASS, "getAppVersion", [](const JavaArgs&) { return JavaValue("1.0.3"); });
        bridge->OnStatic(LMCoreUtils::JAVA_CLASS, "getDeviceCRC", [](const JavaArgs&) { return JavaValue("5eed"); });
    }
    void TearDown() override {
        runtime.reset();  // destroys the components while the fakes are still installed
        tapdb::TapDB::SetClient(previousClient);
        engine::Application::platform(previousPlatform);
    }

    // Each call makes a new object with its own tracker, which stays uninitialised until Init is
    // called or a frame runs.
    LumoraTrackerTapDB* AddTracker() {
        return engine::GameObject::Create("LumoraTrackerMgr")->AddComponent<LumoraTrackerTapDB>();
    }
    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        for (const auto& r : tapdb->records()) out.push_back(r["call"]);
        return out;
    }

    std::unique_ptr<engine::Runtime> runtime = std::make_unique<engine::Runtime>();
    std::shared_ptr<android::FakeJavaBridge> bridge = std::make_shared<android::FakeJavaBridge>();
    // Declared after the bridge because it is initialised from it. As a member it is destroyed
    // after TearDown, so the fake Java side still answers while the runtime goes down.
    android::ScopedJavaBridge installed{bridge};
    std::shared_ptr<tapdb::FakeTapDBClient> tapdb = std::make_shared<tapdb::FakeTapDBClient>();
    std::optional<std::string> settings = kSettings;
    engine::RuntimePlatform previousPlatform{};
    std::shared_ptr<tapdb::TapDBClient> previousClient;
};

}  // namespace

TEST_F(TrackerTest, OutsideAndroidEverythingIsInertAndTheChannelIsTheDefault) {
    engine::Application::platform(engine::RuntimePlatform::LinuxPlayer);
    auto* tracker = AddTracker();
    tracker->Init();
    tracker->RecordUser();
    tracker->RecordServer("x");
    runtime->Step();  // Start runs Init again
    EXPECT_EQ(tracker->GetChannelID(), "norvel8");
    EXPECT_FALSE(tracker->initialized());
    // Destruction is followed by a frame so that it has taken effect before the checks. A tracker
    // that never started must not send an end call either.
    engine::Object::Destroy(tracker->gameObject());
    runtime->Step();
    EXPECT_TRUE(tapdb->records().empty());
    EXPECT_TRUE(bridge->RecordsOf("readTextFileFromAssets").empty());
}

TEST_F(TrackerTest, OnAndroidInitStartsTrackingWithTheSettingsOnce) {
    engine::Application::platform(engine::RuntimePlatform::Android);
    auto* tracker = AddTracker();
    EXPECT_EQ(tracker->GetChannelID(), "norvel8") << "before the settings are read";
    tracker->Init();
    EXPECT_EQ(tracker->GetChannelID(), "taptap");

    // ASSERT rather than EXPECT, because the lines below index records 0 to 2 and would read past
    // the end if a call were missing.
    ASSERT_EQ(Calls(), (std::vector<std::string>{"start", "user", "server"}));
    const auto& r = tapdb->records();
    EXPECT_EQ(r[0]["appId"], "app-7");
    EXPECT_EQ(r[0]["channel"], "taptap");
    EXPECT_EQ(r[0]["gameVersion"], "1.0.3");
    EXPECT_EQ(r[0]["requestPermission"], true);
    // The user id is the word android followed by the device id, so 5eed gives android5eed, and
    // the same text serves as the name.
    EXPECT_EQ(r[1]["userId"], "android5eed");
    EXPECT_EQ(r[1]["userName"], "android5eed");
    EXPECT_EQ(r[1]["userType"], static_cast<int>(tapdb::UserType::Registered));
    EXPECT_EQ(r[1]["sex"], 0);
    EXPECT_EQ(r[1]["age"], 0);
    // The server is given the channel's name.
    EXPECT_EQ(r[2]["server"], "taptap");

    tracker->Init();
    runtime->Step();  // the component's own start finds it initialised
    EXPECT_EQ(tapdb->records().size(), 3u);
    EXPECT_EQ(bridge->RecordsOf("readTextFileFromAssets").size(), 1u);
}

TEST_F(TrackerTest, MissingOrBrokenSettingsStartTrackingWithoutIds) {
    engine::Application::platform(engine::RuntimePlatform::Android);
    // The first round has no file, the second has text with braces that is not JSON. Both must end
    // in the same state.
    for (std::optional<std::string> text : {std::optional<std::string>(), std::optional<std::string>("{ broken }")}) {
        SCOPED_TRACE(text.value_or("(missing)"));
        settings = text;
        // The rounds share one fake client, so its records are emptied first. No frame runs inside
        // the loop, so the tracker from the first round cannot add calls to the second through its
        // own start.
        tapdb->Clear();
        engine::LogCapture log;
        auto* tracker = AddTracker();
        ASSERT_NO_THROW(tracker->Init());
        EXPECT_TRUE(log.Contains("Load QConfigFile... failed"));
        // After a failed read the channel is empty and not the default norvel8, which holds only
        // until the settings have been read.
        EXPECT_EQ(tracker->GetChannelID(), "");
        ASSERT_EQ(Calls(), (std::vector<std::string>{"start", "user", "server"}));
        // Missing ids go to the start call as null, while the server call below gets an empty text
        // for the same missing channel.
        EXPECT_TRUE(tapdb->records()[0]["appId"].is_null());
        EXPECT_TRUE(tapdb->records()[0]["channel"].is_null());
        EXPECT_EQ(tapdb->records()[2]["server"], "");
    }
}

TEST_F(TrackerTest, AnEmptyRecordLoadsAndGivesNoChannel) {
    engine::Application::platform(engine::RuntimePlatform::Android);
    // A valid object without members counts as a successful load, unlike the broken text above,
    // yet the channel is just as empty.
    settings = "{}";
    engine::LogCapture log;
    auto* tracker = AddTracker();
    tracker->Init();
    EXPECT_TRUE(log.Contains("Load QConfigFile... ok"));
    EXPECT_EQ(tracker->GetChannelID(), "");
}

TEST_F(TrackerTest, AFailingDeviceIdStillNamesTheUser) {
    engine::Application::platform(engine::RuntimePlatform::Android);
    bridge->Fail(LMCoreUtils::JAVA_CLASS, "getDeviceCRC");
    AddTracker()->Init();
    ASSERT_EQ(tapdb->RecordsOf("user").size(), 1u);
    // The failed call is replaced by the word unknown, so the user call is still sent, with a
    // prefix and a placeholder.
    EXPECT_EQ(tapdb->RecordsOf("user")[0]["userId"], "androidunknown");
}

TEST_F(TrackerTest, DestroyingTheTrackerOnAndroidEndsTracking) {
    engine::Application::platform(engine::RuntimePlatform::Android);
    auto* tracker = AddTracker();
    tracker->Init();
    engine::Object::Destroy(tracker->gameObject());
    runtime->Step();
    // Only the last call matters here, since the start, user and server calls come before it.
    EXPECT_EQ(Calls().back(), "end");
}
