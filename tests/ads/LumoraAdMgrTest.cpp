/*
 * Checks which adapter LumoraAdMgr hands out for banners, interstitials and rewarded videos. Tests
 * write a JSON configuration, and sometimes an identifier table, into scratch assets, ask the
 * singleton for the plugin of a kind and use dynamic_cast to see which class came back. A
 * configuration that was found is kept, so files have to be in place before the first lookup, or
 * the cache cleared before another lookup.
 */
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "ads/LumoraAdMgr.h"
#include "ads/LumoraAdPCStub.h"
#include "ads/LumoraAdmobAd.h"
#include "ads/LumoraLMADSDKAndroid.h"
#include "platform/admob/MobileAds.h"
#include "platform/engine/Debug.h"

using namespace com::quennel::lumora;

namespace {

class LumoraAdMgrTest : public adstest::AdsTest {};

TEST_F(LumoraAdMgrTest, TheEditorGetsTheStubForEveryKindAndItsVideosSucceedAtOnce) {
    UseNetwork("GOOGLE_ADMOB");
    // The editor platform outranks the configured network: with GOOGLE_ADMOB written above, the
    // stub still serves all three kinds.
    engine::Application::platform(engine::RuntimePlatform::WindowsEditor);
    engine::LogCapture log;
    auto& mgr = LumoraAdMgr::Instance();
    mgr.Init();
    auto* stub = dynamic_cast<LumoraAdPCStub*>(mgr.GetRewardPlugin());
    ASSERT_TRUE(stub);
    EXPECT_EQ(mgr.GetBannerPlugin(), stub);
    EXPECT_EQ(mgr.GetInstPlugin(), stub);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>(3, LumoraAdPCStub::kInitMessage))
        << "one Init per kind";
    int successes = 0;
    int failures = 0;
    stub->ShowRewardAd([&] { ++successes; }, [&] { ++failures; });
    EXPECT_EQ(successes, 1) << "inside the call";
    stub->ShowInterstitial([&] { ++successes; }, [&] { ++failures; });
    EXPECT_EQ(successes, 2);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(stub->IsVideoAdAvaliable());
}

TEST_F(LumoraAdMgrTest, KindsThatChooseOneNetworkShareItsAdapter) {
    // A platform may be given as a number or a name: 3 and "GOOGLE_ADMOB" lead to the same
    // adapter, 1 to the LMADSDK one. The last two fields must not disturb the reading.
    WriteConfig(
        R"({"AndroidBannerPlatform":3,"AndroidInstPlatform":"GOOGLE_ADMOB","AndroidVideoPlatform":1,
                    "IOSVideoAdPlatform":"MOBGI","Notes":"ignored"})");
    WriteIds(kAdmobIds);
    auto& mgr = LumoraAdMgr::Instance();
    mgr.Init();
    mgr.Init();  // once per instance
    EXPECT_EQ(mgr.gameObject()->name(), LumoraAdMgr::kObjectName);
    // Counts the components on the manager's object, so a second adapter made for interstitials
    // would show up here.
    auto adapters = mgr.gameObject()->GetComponents<LumoraAdmobAd>();
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_EQ(mgr.GetBannerPlugin(), adapters[0]);
    EXPECT_EQ(mgr.GetInstPlugin(), adapters[0]);
    // One for banners and one for interstitials; if the second Init did its work again, the count
    // would be 4.
    EXPECT_EQ(admob::MobileAds::InitializeCount(), 2) << "initialised once for each kind it serves";
    EXPECT_TRUE(dynamic_cast<LumoraLMADSDKAndroid*>(mgr.GetRewardPlugin()));
    EXPECT_TRUE(lmadsdk::LMADSDKSimulator::initialized());
}

TEST_F(LumoraAdMgrTest, PlatformValuesWithoutAnAdapterGiveTheStub) {
    // Each value is pasted into the JSON as it stands, so "NONE" arrives as a string and the
    // others as numbers.
    for (const char* value : {"0", "2", "\"NONE\"", "7"}) {
        SCOPED_TRACE(value);
        // Without this, the second pass would still be answered from the configuration of the
        // first.
        LumoraAdMgr::ClearConfigCache();
        WriteConfig(std::string("{\"AndroidVideoPlatform\":") + value + "}");
        EXPECT_TRUE(dynamic_cast<LumoraAdPCStub*>(LumoraAdMgr::Instance().GetRewardPlugin()));
        EXPECT_TRUE(dynamic_cast<LumoraLMADSDKAndroid*>(LumoraAdMgr::Instance().GetBannerPlugin()))
            << "absent fields keep the native SDK default";
    }
}

TEST_F(LumoraAdMgrTest, AMissingConfigurationFallsBackUntilItIsThere) {
    engine::LogCapture log;
    auto& mgr = LumoraAdMgr::Instance();
    EXPECT_TRUE(dynamic_cast<LumoraAdPCStub*>(mgr.GetBannerPlugin()));
    EXPECT_TRUE(dynamic_cast<LumoraAdPCStub*>(mgr.GetInstPlugin()));
    // A failed lookup is not remembered: two requests search twice and warn twice.
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>(2, LumoraAdMgr::kConfigNotFound));
    EXPECT_EQ(LumoraAdMgr::GetConfig(), nullptr);
    UseNetwork("GOOGLE_ADMOB");
    EXPECT_TRUE(dynamic_cast<LumoraAdmobAd*>(mgr.GetBannerPlugin())) << "looked for again";
    // If the file were read again, NONE would now give the stub.
    WriteConfig("{\"AndroidBannerPlatform\":\"NONE\"}");
    EXPECT_TRUE(dynamic_cast<LumoraAdmobAd*>(mgr.GetBannerPlugin())) << "kept once found";
}

TEST_F(LumoraAdMgrTest, AConfigurationThatDoesNotReadIsReportedAndTreatedAsMissing) {
    // One unreadable name discards the whole configuration, and the logged error has to name the
    // field at fault.
    WriteConfig("{\"AndroidBannerPlatform\":\"FACEBOOK\"}");
    engine::LogCapture log;
    EXPECT_TRUE(dynamic_cast<LumoraAdPCStub*>(LumoraAdMgr::Instance().GetBannerPlugin()));
    ASSERT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(engine::LogLevel::Error)[0].find("AndroidBannerPlatform"),
              std::string::npos);
}

TEST_F(LumoraAdMgrTest, IdentifiersAreFoundWhateverTheirLetterCase) {
    UseNetwork("LMADSDK");
    WriteIds(R"({"admob.appid":"app~1","AdMob.Banner":"unit/b"})");
    auto* config = LumoraAdMgr::GetConfig();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->GetAdConfigureID("ADMOB.APPID"), "app~1");
    EXPECT_EQ(config->GetAdConfigureID("admob.banner"), "unit/b");
    // An unknown identifier gives nullopt, which callers can tell from an identifier that is
    // present but empty.
    EXPECT_EQ(config->GetAdConfigureID("admob.video"), std::nullopt);
    EXPECT_EQ(std::string(ScriptableLMADConfig::TAG_ADMOB) + ScriptableLMADConfig::APPID_SUFFIX,
              "admob.appid");
}

TEST_F(LumoraAdMgrTest, ABrokenIdentifierTableIsLoggedAndKeepsTheIdentifiersThatWereThere) {
    UseNetwork("LMADSDK");
    WriteIds(R"({"admob.appid":"app~1"})");
    auto* config = LumoraAdMgr::GetConfig();
    ASSERT_TRUE(config);
    // In turn: a value that is not a string, a top level that is not an object, and text that
    // breaks off. None of them may disturb the identifiers already loaded.
    for (const char* broken : {R"({"admob.appid":7})", "[\"admob.appid\"]", "{\"admob.appid\":"}) {
        SCOPED_TRACE(broken);
        WriteIds(broken);
        engine::LogCapture log;
        config->LoadConfigureJson();
        EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
        EXPECT_EQ(config->GetAdConfigureID("admob.appid"), "app~1");
    }
    // The loop leaves its last broken table behind; it is removed so that the reload meets no file
    // at all.
    adstest::fs::remove(scratch.assets() / "Resources" / "AndroidConfig" / "LMADLocalData.json");
    config->LoadConfigureJson();
    EXPECT_EQ(config->GetAdConfigureID("admob.appid"), "app~1") << "a missing file changes nothing";
}

}  // namespace
