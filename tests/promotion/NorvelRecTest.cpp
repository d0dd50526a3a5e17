/*
 * Drives NorvelRec through whole runs of the app on a fake Java bridge, a loopback HTTP server and
 * a temporary data directory. Launch() goes through NewRun(), which destroys the runtime, resets
 * the class-wide state and builds a new runtime over the same directory, so a start count reaches
 * the next run through the saved preferences. The tests then advance time on the runtime and judge
 * by the panel's holder object, the log, the number of list requests and the stored count.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>

#include "LoopbackServer.h"
#include "ads/GameAdManager.h"
#include "ads/LumoraAdMgr.h"
#include "framework/prefs/XPlayerPrefs.h"
#include "platform/admob/AdSimulator.h"
#include "platform/android/FakeJavaBridge.h"
#include "platform/android/MakerClasses.h"
#include "platform/android/ScopedJavaBridge.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/lmadsdk/LMADSDKSimulator.h"
#include "platform/tapdb/FakeTapDBClient.h"
#include "platform/tapdb/TapDB.h"
#include "promotion/LumoraAppRate.h"
#include "promotion/feed/NorvelAdAdc.h"
#include "promotion/NorvelRec.h"
#include "promotion/SimpleWebview.h"

namespace {

namespace fs = std::filesystem;
using android::JavaArgs;
using android::JavaValue;
using com::quennel::lumora::LumoraAppRate;
using com::quennel::lumora::XPlayerPrefs;
using engine::Application;

// Each Launch() is a new run of the app over the same data directory: a new runtime, every
// class-wide state as in a new process, and the first scene's NorvelRec.
class NorvelRecTest : public testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together give each test its own directory, so test processes
        // running side by side do not share saved data.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("velmira-norvelrec-" + std::to_string(::getpid())) /
               info->name();
        fs::remove_all(root);
        fs::create_directories(root / "data" / "files");
        fs::create_directories(root / "assets" / "Resources");

        // Two calls work together here: getFilesDir hands out a file object, and asking that
        // object for its canonical path leads to data/files below root.
        bridge->OnCall(android::kActivityClass, "getFilesDir",
                       [this](android::JavaPeer&, const JavaArgs&) {
                           return JavaValue(bridge->MakeObject(android::kFileClass));
                       });
        bridge->OnCall(android::kFileClass, "getCanonicalPath",
                       [this](android::JavaPeer&, const JavaArgs&) {
                           return JavaValue((root / "data" / "files").string());
                       });
        // Any asset other than TapdbConf.json gets the switch text, which keeps the panel on.
        bridge->OnStatic(android::kLMCoreUtilsClass, "readTextFileFromAssets",
                         [](const JavaArgs& args) {
                             const auto& name = std::get<std::string>(args.at(1));
                             if (name == "TapdbConf.json")
                                 return JavaValue(R"({"TapDB_Tracker_ChannelID":"norvel8"})");
                             return JavaValue(R"({"IsShowable": true})");
                         });
        server.server().Get("/ads/", [this](const httplib::Request& req, httplib::Response& r) {
            // Only requests with a v parameter count as the panel's; its request address carries
            // one.
            if (req.has_param("v")) ++panelRequests;
            r.set_content(R"({"Items":[]})", "application/json");
        });
        server.Start();

        previousAssets = engine::Resources::AssetRoot();
        engine::Resources::SetAssetRoot(root / "assets");  // no ad configuration: the stub network
        previousTapDB = tapdb::TapDB::SetClient(std::make_shared<tapdb::FakeTapDBClient>());
        Application::platform(engine::RuntimePlatform::Android);
    }
    void TearDown() override {
        // The runtime and its objects go first, while the class-wide state, the server and the
        // fake clients they may use are still in place.
        runtime.reset();
        ResetClassWideState();
        server.Stop();
        tapdb::TapDB::SetClient(previousTapDB);
        engine::Resources::SetAssetRoot(previousAssets);
        engine::PlayerPrefs::Load({});
        Application::platform(engine::RuntimePlatform::LinuxPlayer);
        Application::internetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        // With an error code, a directory that cannot be removed does not throw out of TearDown().
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    static void ResetClassWideState() {
        XPlayerPrefs::Unload();
        NorvelRec::Reset();
        LumoraAppRate::Reset();
        com::quennel::lumora::LumoraAdMgr::ClearConfigCache();
        admob::AdSimulator::Reset();
        lmadsdk::LMADSDKSimulator::Reset();
        std::string error;
        NorvelAdAdc::SetServer("", error);
    }

    // The old runtime is destroyed before the reset and before its successor is built, so two
    // never exist at once. Pointers to objects of the previous run are invalid afterwards.
    void NewRun() {
        runtime.reset();
        ResetClassWideState();
        std::string error;
        ASSERT_TRUE(NorvelAdAdc::SetServer(server.Origin(), error)) << error;
        engine::RuntimeOptions options;
        options.dataDir = root / "data";
        runtime = std::make_unique<engine::Runtime>(options);
    }
    NorvelRec* Launch(bool online = true) {
        NewRun();
        // Set before the component is added, so NorvelRec meets the wanted network state from its
        // first moment.
        Application::internetReachability(
            online ? engine::NetworkReachability::ReachableViaCarrierDataNetwork
                   : engine::NetworkReachability::NotReachable);
        return engine::GameObject::Create("NorvelRec")->AddComponent<NorvelRec>();
    }
    // The count a previous run left behind.
    void StoreStartTimes(std::int32_t value) {
        NewRun();
        XPlayerPrefs::SetInt(NorvelRec::kStartTimesKey, value);
        // Without this the value might exist only in memory, which the next NewRun() unloads.
        XPlayerPrefs::Save();
    }
    // Starts a new run to read what was really saved, which ends the run under test; call it last.
    // The fallback of -1 tells a missing count from a stored 0.
    std::int32_t StoredStartTimes() {
        NewRun();
        return XPlayerPrefs::GetInt(NorvelRec::kStartTimesKey, -1);
    }
    // Looks for the holder, which stays after the panel has closed, so true means that a panel was
    // opened at some time in this run.
    static bool PanelShown() {
        return engine::GameObject::Find(SimpleWebview::kHolderName) != nullptr;
    }
    // Waiting finishes the transfers; the frame after it lets their completions run.
    void Settle() {
        NorvelAdAdc::WaitIdle();
        runtime->Step();
    }

    fs::path root;
    std::shared_ptr<android::FakeJavaBridge> bridge = std::make_shared<android::FakeJavaBridge>();
    // Declared after bridge, so it is destroyed before this class gives up its own reference to
    // the bridge.
    android::ScopedJavaBridge installed{bridge};
    promotiontest::LoopbackServer server;
    int panelRequests = 0;
    fs::path previousAssets;
    std::shared_ptr<tapdb::TapDBClient> previousTapDB;
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(NorvelRecTest, EachCountedStartShowsThePanelAndTheFourthToSeventhAskForARating) {
    for (int start = 1; start <= 8; ++start) {
        SCOPED_TRACE(start);
        engine::LogCapture log;
        Launch();
        // The checks at 1.9 s and 2.1 s enclose the moment the panel opens, about two seconds
        // after the start.
        runtime->RunSeconds(1.9);
        EXPECT_FALSE(PanelShown());
        runtime->RunSeconds(0.2);
        EXPECT_TRUE(PanelShown());
        // NewRun() has reset the class-wide state, so this matches only if the count came back
        // from the saved preferences: the third pass finds 2 stored and shows 3.
        EXPECT_EQ(NorvelRec::app_start_times, start);
        EXPECT_TRUE(log.Contains("app start times" + std::to_string(start)));
        const bool rated = start >= 4 && start <= 7;
        EXPECT_EQ(log.Contains(LumoraAppRate::kShowRateApp), rated);
        Settle();
        EXPECT_EQ(panelRequests, start);
        EXPECT_EQ(StoredStartTimes(), start);
    }
}

TEST_F(NorvelRecTest, AStartWithoutANetworkIsNotCountedButAdvertisingStillStarts) {
    // Three is stored because one more counted start would be the fourth and would ask for a
    // rating; the missing log line therefore has a meaning.
    StoreStartTimes(3);
    engine::LogCapture log;
    Launch(false);
    runtime->RunSeconds(3);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(log.Contains("app start times"));
    EXPECT_FALSE(log.Contains(LumoraAppRate::kShowRateApp));
    EXPECT_TRUE(GameAdManager::Instance().initialized());
    Settle();
    EXPECT_EQ(panelRequests, 0);
    EXPECT_EQ(StoredStartTimes(), 3);
}

TEST_F(NorvelRecTest, TheCountStopsAtAHundred) {
    // 99 counts up to 100, 100 stays, and INT_MAX comes down to 100. The last would overflow if it
    // were raised by one before the limit is applied.
    for (std::int32_t stored : {99, 100, INT_MAX}) {
        SCOPED_TRACE(stored);
        StoreStartTimes(stored);
        engine::LogCapture log;
        Launch();
        runtime->RunSeconds(2.1);
        EXPECT_TRUE(PanelShown());
        EXPECT_FALSE(log.Contains(LumoraAppRate::kShowRateApp));
        EXPECT_EQ(StoredStartTimes(), 100);
    }
}

TEST_F(NorvelRecTest, TheStoredAdSwitchIsReadAfterTheStoreOpens) {
    // Opens a run in which the switch can be stored; the zero itself does not matter. Launch()
    // then begins another run over the same saved data.
    StoreStartTimes(0);
    GameAdManager::Instance().SetAdRemove(true);
    XPlayerPrefs::Save();
    Launch();
    EXPECT_TRUE(GameAdManager::Instance().IsAdRemoved());
    EXPECT_FALSE(GameAdManager::Instance().initialized());
}

TEST_F(NorvelRecTest, ASecondNorvelRecInALaterSceneDestroysItselfUntouched) {
    engine::SceneManager::RegisterScene("norvelrec-second", [](engine::Scene&) {
        engine::GameObject::Create("NorvelRec")->AddComponent<NorvelRec>();
    });
    NorvelRec* first = Launch();
    // Lets the first instance finish its delayed start work before the log is captured, so that
    // any start message found later would come from the second.
    runtime->RunSeconds(2.1);
    engine::LogCapture log;
    engine::SceneManager::LoadScene("norvelrec-second");
    runtime->RunSeconds(3);
    auto all = engine::FindObjectsOfType<NorvelRec>();
    ASSERT_EQ(all.size(), 1u);
    // Comparing the pointers shows that the one left is the first instance, which outlived the
    // scene change, and not its newcomer.
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(NorvelRec::Instance(), first);
    EXPECT_FALSE(log.Contains("app start times"));
    EXPECT_FALSE(log.Contains("GameAdManager init"));
}

TEST_F(NorvelRecTest, TheSecondReturnToTheForegroundIsNotedOnce) {
    NorvelRec* rec = Launch();
    runtime->Step();
    // Leaving reports the pause before the lost focus, and returning reports the focus before the
    // end of the pause. A frame after each half lets the runtime handle them separately.
    auto backAndForth = [this] {
        Application::ReportPause(true);
        Application::ReportFocus(false);
        runtime->Step();
        Application::ReportFocus(true);
        Application::ReportPause(false);
        runtime->Step();
    };
    engine::LogCapture log;
    backAndForth();
    // One return only raises the count; the note comes with the second, and the third must not
    // repeat it.
    EXPECT_EQ(rec->count, 1);
    EXPECT_FALSE(log.Contains(NorvelRec::kRefocusLog));
    backAndForth();
    backAndForth();
    EXPECT_EQ(rec->count, 3);
    EXPECT_TRUE(rec->isShownAd);
    int notes = 0;
    // Compares whole lines, each match adding one, because Contains() could not tell one note from
    // two.
    for (const auto& line : log.Texts()) notes += line == NorvelRec::kRefocusLog;
    EXPECT_EQ(notes, 1);
}

TEST_F(NorvelRecTest, WithoutAnyInstanceTheLookUpSaysSo) {
    // NewRun() rather than Launch(): a runtime exists, but no NorvelRec was added to it.
    NewRun();
    engine::LogCapture log;
    EXPECT_EQ(NorvelRec::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("NorvelRecis nothing"));
}

}  // namespace
