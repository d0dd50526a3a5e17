/*
 * Checks how the command line, the environment and ads.json become the ad layer's settings. The
 * first tests call Extract on plain argument lists. The others call Apply, which writes class-wide
 * state such as the server and the simulator settings, so they run on a fixture that resets this
 * state around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "AdsTestSupport.h"
#include "ads/AdsCommandLine.h"
#include "ads/GameAdManager.h"

namespace {

TEST(AdsCommandLine, TakesItsFlagsAndLeavesTheOthers) {
    // Ad flags stand among foreign ones that have values too, so Extract has to remove flag and
    // value together and keep the rest in order.
    std::vector<std::string> args = {
        "--headless", "--ads-off", "--ad-server",  "https://ads.example.com",
        "--script",   "x.vscript", "--ad-fill",    "0.5",
        "--ad-fail",  "video:1+2", "--ad-latency", "0"};
    std::string error;
    auto cl = ads::AdsCommandLine::Extract(args, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(args, (std::vector<std::string>{"--headless", "--script", "x.vscript"}));
    EXPECT_EQ(cl->adsOff, true);
    EXPECT_EQ(cl->adServer, "https://ads.example.com");
    EXPECT_EQ(cl->fillRate, 0.5);
    EXPECT_EQ(cl->latency, 0.0);
    EXPECT_EQ(cl->failures, std::vector<std::string>{"video:1+2"});
}

TEST(AdsCommandLine, RefusesMissingAndBadValues) {
    for (std::vector<std::string> args :
         std::vector<std::vector<std::string>>{{"--ad-server"},
                                               {"--ad-fill", "2"},
                                               {"--ad-fill", "half"},
                                               {"--ad-latency", "-1"},
                                               {"--ad-fail", "popup:1"}}) {
        std::string error;
        // Extract takes the list by reference and may change it, so the failure message uses a
        // copy.
        auto before = args;
        EXPECT_FALSE(ads::AdsCommandLine::Extract(args, error)) << before[0];
        EXPECT_FALSE(error.empty());
    }
}

// GoogleTest wants one fixture class per suite, so the fixture tests cannot share the suite name
// of the plain tests above.
class AdsCommandLineApply : public adstest::AdsTest {};

TEST_F(AdsCommandLineApply, SettingsFileThenEnvironmentThenFlags) {
    adstest::WriteText(
        scratch.data() / "ads.json",
        R"({"ad_server":"https://file.example","simulator":{"fill_rate":0.2,"latency":1}})");
    ads::AdsCommandLine cl;
    std::string error;
    ASSERT_TRUE(cl.Apply(scratch.data(), error)) << error;
    EXPECT_EQ(NorvelAdAdc::Server(), "https://file.example");
    EXPECT_EQ(admob::AdSimulator::Settings().fillRate, 0.2);

    setenv(ads::AdsCommandLine::kServerVariable, "https://env.example", 1);
    // The file's 0.2 gives way to this 0.9, while the latency stays at the file's 1 because no
    // flag sets it.
    cl.fillRate = 0.9;
    ASSERT_TRUE(cl.Apply(scratch.data(), error)) << error;
    EXPECT_EQ(NorvelAdAdc::Server(), "https://env.example");
    EXPECT_EQ(admob::AdSimulator::Settings().fillRate, 0.9);
    EXPECT_EQ(admob::AdSimulator::Settings().latencySeconds, 1);

    cl.adServer = "https://flag.example";
    ASSERT_TRUE(cl.Apply(scratch.data(), error)) << error;
    EXPECT_EQ(NorvelAdAdc::Server(), "https://flag.example");
    // The fixture does not reset the environment, and a variable left set would override the file
    // in later tests of this process.
    unsetenv(ads::AdsCommandLine::kServerVariable);
}

TEST_F(AdsCommandLineApply, ABadSettingChangesNothing) {
    // In turn: plain http to a host that is not loopback, a fill rate above the range, a misspelt
    // key, and text that is not JSON. Nothing is reset between the rounds, so a value that slipped
    // through would show at once.
    for (const char* text :
         {R"({"ad_server":"http://ads.example.com"})", R"({"simulator":{"fill_rate":3}})",
          R"({"adserver":"https://x.example"})", "nope"}) {
        adstest::WriteText(scratch.data() / "ads.json", text);
        ads::AdsCommandLine cl;
        std::string error;
        EXPECT_FALSE(cl.Apply(scratch.data(), error)) << text;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(NorvelAdAdc::Server(), "");
        EXPECT_EQ(admob::AdSimulator::Settings().fillRate, 1.0);
    }
}

TEST_F(AdsCommandLineApply, TheAdsOffFlagStoresThePlayersSwitch) {
    ads::AdsCommandLine cl;
    cl.adsOff = true;
    std::string error;
    ASSERT_TRUE(cl.Apply(scratch.data(), error)) << error;
    // Drops the values held in memory, so the next read shows what was really stored.
    com::quennel::lumora::XPlayerPrefs::Unload();
    EXPECT_EQ(com::quennel::lumora::XPlayerPrefs::GetInt(GameAdManager::kAdRemoveKey), 1);
    EXPECT_TRUE(GameAdManager::Instance().IsAdRemoved());
}

}  // namespace
