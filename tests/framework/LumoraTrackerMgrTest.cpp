/*
 * Runs the tracker manager against a fake TapDB client that records what it is sent, so each test
 * can look at the recorded calls afterwards. The fixture puts a fresh runtime and the fake in
 * place, and each test sets the platform before the manager first comes up, because that choice
 * decides whether tracking starts. Control then goes from the manager to the plug-in component on
 * the same game object and from there to the client. The platform and the client are process-wide,
 * so both are put back after each test.
 */
#include "framework/LumoraTrackerMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "framework/LMCoreUtils.h"
#include "framework/LumoraTrackerTapDB.h"
#include "platform/android/FakeJavaBridge.h"
#include "platform/android/ScopedJavaBridge.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/tapdb/FakeTapDBClient.h"
#include "platform/tapdb/TapDB.h"

using namespace com::quennel::lumora;
using android::JavaArgs;
using android::JavaValue;

namespace {

// The runtime and the fake client are built by the member initialisers, so both exist by the time
// SetUp installs the client.
class LumoraTrackerMgrTest : public testing::Test {
protected:
    void SetUp() override {
        previousPlatform = engine::Application::platform();
        previousClient = tapdb::TapDB::SetClient(tapdb);
    }
    void TearDown() override {
        // The runtime goes first: destroying a tracker can itself send a call to TapDB, and that
        // call has to reach the fake rather than the client put back on the next line.
        runtime.reset();
        tapdb::TapDB::SetClient(previousClient);
        engine::Application::platform(previousPlatform);
    }
    std::size_t TapDBComponents() const {
        return LumoraTrackerMgr::Instance().gameObject()->GetComponents<LumoraTrackerTapDB>().size();
    }

    std::unique_ptr<engine::Runtime> runtime = std::make_unique<engine::Runtime>();
    std::shared_ptr<tapdb::FakeTapDBClient> tapdb = std::make_shared<tapdb::FakeTapDBClient>();
    engine::RuntimePlatform previousPlatform{};
    std::shared_ptr<tapdb::TapDBClient> previousClient;
};

}  // namespace

TEST_F(LumoraTrackerMgrTest, OnTheDesktopTheChannelIsTheDefaultAndNothingIsTracked) {
    engine::Application::platform(engine::RuntimePlatform::LinuxPlayer);
    auto& mgr = LumoraTrackerMgr::Instance();
    mgr.Init();
    EXPECT_EQ(mgr.gameObject()->name(), "LumoraTrackerMgr");
    EXPECT_EQ(mgr.GetChannelID(), "norvel8");
    // Comparing addresses shows that a second call returns the same plug-in, and the count below
    // shows that no extra component was added on the way.
    EXPECT_EQ(&mgr.GetPlugin(), &mgr.GetPlugin());
    EXPECT_EQ(TapDBComponents(), 1u);
    // One frame lets the plug-in's own Start run. Checking the records before it would miss
    // tracking that begins there.
    runtime->Step();
    EXPECT_TRUE(tapdb->records().empty());
}

TEST_F(LumoraTrackerMgrTest, AskingForTheChannelFirstBringsTheManagerAndPluginUp) {
    engine::Application::platform(engine::RuntimePlatform::Android);
    auto bridge = std::make_shared<android::FakeJavaBridge>();
    bridge->OnStatic(LMCoreUtils::JAVA_CLASS, "readTextFileFromAssets",
                     [](const JavaArgs&) { return JavaValue(R"({"TapDB_Tracker_ChannelID":"huawei"})"); });
    android::ScopedJavaBridge installed(bridge);

    auto& mgr = LumoraTrackerMgr::Instance();
    // Getting the instance does not initialise it. The channel request on the next line does,
    // since the channel comes from the settings file.
    EXPECT_FALSE(mgr.initialized());
    EXPECT_EQ(mgr.GetChannelID(), "huawei");
    EXPECT_TRUE(mgr.initialized());
    EXPECT_EQ(mgr.gameObject()->name(), "LumoraTrackerMgr");
    EXPECT_EQ(tapdb->RecordsOf("start").size(), 1u);

    // The start-up path: Init and GetPlugin again, then the plug-in's own Start a frame later.
    mgr.Init();
    mgr.GetPlugin();
    runtime->Step();
    EXPECT_EQ(tapdb->RecordsOf("start").size(), 1u);
    EXPECT_EQ(TapDBComponents(), 1u);
    EXPECT_EQ(bridge->RecordsOf("readTextFileFromAssets").size(), 1u);
}

TEST_F(LumoraTrackerMgrTest, APluginAlreadyOnTheObjectIsTheOneUsed) {
    engine::Application::platform(engine::RuntimePlatform::LinuxPlayer);
    // Both components are put on an object with another name by hand, so a manager made on demand
    // could not pass for this one.
    auto* go = engine::GameObject::Create("placed");
    auto* placed = go->AddComponent<LumoraTrackerTapDB>();
    auto* mgr = go->AddComponent<LumoraTrackerMgr>();
    EXPECT_EQ(&LumoraTrackerMgr::Instance(), mgr) << "found in the scene, not made";
    EXPECT_EQ(&mgr->GetPlugin(), placed);
    EXPECT_EQ(go->GetComponents<LumoraTrackerTapDB>().size(), 1u);
}

TEST_F(LumoraTrackerMgrTest, OnAndroidTheShippedSettingsFileLoads) {
    engine::Application::platform(engine::RuntimePlatform::Android);
    // The source tree from the environment, else from where this file sits (tests/framework/).
    const char* env = std::getenv("VELMIRA_SOURCE_DIR");
    // Three steps up lead from the file to the root: /src/tests/framework/X.cpp gives
    // /src/tests/framework, then /src/tests, then /src.
    std::filesystem::path source = env ? std::filesystem::path(env)
                                       : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    ASSERT_TRUE(std::filesystem::exists(source / "assets" / "AppAssets" / "TapdbConf.json")) << source;
    // TearDown does not restore the asset root, so the test does it straight after the read and
    // before the checks, where a failing ASSERT would return early and leave later tests with the
    // changed root.
    auto previousRoot = engine::Resources::AssetRoot();
    engine::Resources::SetAssetRoot(source / "assets");
    engine::LogCapture log;

    std::string channel = LumoraTrackerMgr::Instance().GetChannelID();  // through the desktop bridge
    engine::Resources::SetAssetRoot(previousRoot);
    EXPECT_TRUE(log.Contains("Load QConfigFile... ok"));
    EXPECT_EQ(channel, "norvel8");
    ASSERT_EQ(tapdb->RecordsOf("start").size(), 1u);
    // Only the type is checked, so the shipped id can change without breaking this test.
    EXPECT_TRUE(tapdb->RecordsOf("start")[0]["appId"].is_string());
    EXPECT_EQ(tapdb->RecordsOf("start")[0]["gameVersion"], engine::Application::version());
}
