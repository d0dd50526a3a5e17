/*
 * Builds a complete ad environment around one test and takes it down again. The alert handler and
 * the TapDB client both write to the fixture's `sequence` through a plain pointer, which is how
 * events from different sources end up in one ordered list. A test writes its configuration files
 * first, then initialises the ads, then moves time forward through `runtime`.
 */
#pragma once
// A runtime for the ad layer's tests: its own asset root (with the configuration a test writes)
// and data directory, the native SDK stand-in over a desktop bridge whose alert box is recorded,
// a TapDB client that records, and every class-wide ad state as in a new process.
//
// `sequence` collects, in order, the alerts, the TapDB "Ad_Analytics" keys and whatever the test
// itself adds, so tests can check what happened in which order.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ads/LMADSDK.h"
#include "ads/LumoraAdMgr.h"
#include "framework/prefs/XPlayerPrefs.h"
#include "platform/admob/AdSimulator.h"
#include "platform/android/DesktopJavaBridge.h"
#include "platform/android/ScopedJavaBridge.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/lmadsdk/LMADSDKDesktopBridge.h"
#include "platform/lmadsdk/LMADSDKSimulator.h"
#include "platform/tapdb/TapDB.h"
#include "platform/tapdb/TapDBRecorder.h"
#include "platform/ui/Screen.h"
#include "promotion/feed/NorvelAdAdc.h"

namespace adstest {

namespace fs = std::filesystem;

// Does not own the list, which must outlive the client. Records other than "Ad_Analytics" events
// are dropped.
class SequenceTapDB : public tapdb::TapDBRecorder {
public:
    explicit SequenceTapDB(std::vector<std::string>* sequence) : sequence_(sequence) {}

protected:
    void Record(nlohmann::json record) override {
        // On a missing key [] inserts a null, which compares unequal here; `record` is our own
        // copy, so the caller's data is untouched.
        if (record["call"] == "event" && record["event"] == "Ad_Analytics") {
            for (const auto& [key, value] : record["properties"].items()) {
                EXPECT_EQ(value, 1) << key;
                sequence_->push_back(key);
            }
        }
    }

private:
    std::vector<std::string>* sequence_;
};

// Fresh folders, removed afterwards.
class ScratchRoot {
public:
    // Needs a running test, since current_test_info() is null outside one. Process id, suite and
    // test name together keep test processes that run side by side in separate folders.
    ScratchRoot() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            // Names of parameterised tests contain "/", which would otherwise make nested folders.
            if (c == '/') c = '_';
        }
        root_ = fs::temp_directory_path() / ("velmira-ads-" + std::to_string(::getpid())) / name;
        fs::remove_all(root_);
        fs::create_directories(root_ / "assets" / "Resources" / "AndroidConfig");
        fs::create_directories(root_ / "data");
    }
    ~ScratchRoot() {
        std::error_code ec;
        // The overload with an error code does not throw; an exception leaving a destructor would
        // end the process.
        fs::remove_all(root_, ec);
    }
    fs::path assets() const { return root_ / "assets"; }
    fs::path data() const { return root_ / "data"; }

private:
    fs::path root_;
};

inline void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline android::DesktopJavaBridge::Options RecordingOptions(std::vector<std::string>* sequence) {
    android::DesktopJavaBridge::Options options;
    // Reports success without opening anything, so a test starts no browser.
    options.open = [](const std::string&) { return true; };
    options.alert = [sequence](const std::string& title, const std::string& text) {
        sequence->push_back("alert " + title + ": " + text);
        return true;
    };
    return options;
}

class AdsTest : public ::testing::Test {
protected:
    AdsTest()
        : bridge_(std::make_shared<lmadsdk::LMADSDKDesktopBridge>(
              std::make_shared<android::DesktopJavaBridge>(RecordingOptions(&sequence)))) {
        previousAssets_ = engine::Resources::AssetRoot();
        engine::Resources::SetAssetRoot(scratch.assets());
        engine::Application::persistentDataPath(scratch.data());
        engine::Application::platform(engine::RuntimePlatform::LinuxPlayer);
        ui::Screen::SetResolution(640, 1136);
        previousTapDB_ = tapdb::TapDB::SetClient(std::make_shared<SequenceTapDB>(&sequence));
        // Comes after the new paths and before the runtime, so whatever is loaded from here on
        // comes from the scratch folders.
        ResetClassWideState();
        engine::RuntimeOptions options;
        options.dataDir = scratch.data();
        runtime = std::make_unique<engine::Runtime>(options);
    }
    ~AdsTest() override {
        // The runtime goes first, while the paths and the TapDB client are still those of this
        // test.
        runtime.reset();
        ResetClassWideState();
        // Takes the recording client out of use before `sequence`, which it points to, is
        // destroyed.
        tapdb::TapDB::SetClient(previousTapDB_);
        engine::PlayerPrefs::Load({});
        engine::Application::persistentDataPath({});
        engine::Application::platform(engine::RuntimePlatform::LinuxPlayer);
        engine::Resources::SetAssetRoot(previousAssets_);
    }

    static void ResetClassWideState() {
        admob::AdSimulator::Reset();
        lmadsdk::LMADSDKSimulator::Reset();
        // A cached configuration would hide the files the next test writes.
        com::quennel::lumora::LumoraAdMgr::ClearConfigCache();
        com::quennel::lumora::XPlayerPrefs::Unload();
        std::string error;
        NorvelAdAdc::SetServer("", error);
    }

    // The configuration resource and the identifier table.
    void WriteConfig(const std::string& json) const {
        WriteText(scratch.assets() / "Resources" / "LMAdConfigData.json", json);
    }
    void WriteIds(const std::string& json) const {
        WriteText(scratch.assets() / "Resources" / "AndroidConfig" / "LMADLocalData.json", json);
    }
    // Chooses the same network for banner, interstitial and video. The name is pasted in without
    // escaping, so it must not contain quotes or backslashes.
    void UseNetwork(const char* platform) const {
        WriteConfig(std::string("{\"AndroidBannerPlatform\":\"") + platform +
                    "\",\"AndroidInstPlatform\":\"" + platform + "\",\"AndroidVideoPlatform\":\"" +
                    platform + "\"}");
    }
    static constexpr const char* kAdmobIds =
        R"({"admob.appid":"app~1","admob.banner":"unit/b","admob.inst":"unit/i","admob.video":"unit/v"})";

    // Starts from fresh settings on each call, so fields other than these two return to their
    // defaults.
    static void Simulate(double fillRate, double latency = 0.5) {
        admob::AdSimulatorSettings s;
        s.fillRate = fillRate;
        s.latencySeconds = latency;
        admob::AdSimulator::Configure(s);
    }

    ScratchRoot scratch;
    std::vector<std::string> sequence;

private:
    // The order of members matters: `sequence` above exists before the bridge that points to it,
    // and `bridge_` before `installed_`, which is built from it. Destruction runs the other way
    // round.
    std::shared_ptr<android::JavaBridge> bridge_;
    android::ScopedJavaBridge installed_{bridge_};
    std::shared_ptr<tapdb::TapDBClient> previousTapDB_;
    fs::path previousAssets_;

protected:
    std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace adstest
