/*
 * Tests the part of the ad simulator that decides whether a load succeeds, without a runtime or a
 * screen. Settings come from JSON or from failure flags, Configure makes them current, and
 * DecideLoad then answers one load at a time. The settings and counters are static, so the fixture
 * resets them after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/admob/AdSimulator.h"

namespace {

using admob::AdKind;
using admob::AdSimulator;
using admob::AdSimulatorSettings;

class AdSimulatorTest : public testing::Test {
protected:
    void TearDown() override { AdSimulator::Reset(); }
    static std::vector<bool> Fills(AdKind kind, int n) {
        std::vector<bool> out;
        // DecideLoad returns an error message for a failed load and an empty optional for a filled
        // one, so the negation gives true for a fill.
        for (int i = 0; i < n; ++i) out.push_back(!AdSimulator::DecideLoad(kind));
        return out;
    }
};

TEST_F(AdSimulatorTest, SettingsFilesAreReadStrictly) {
    std::string error;
    auto s = AdSimulatorSettings::FromJson(
        R"({"fill_rate":0.25,"latency":0,"video_seconds":2,"pause_app":false,"seed":9,"fail":{"video":[1,3]}})",
        error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->fillRate, 0.25);
    EXPECT_EQ(s->latencySeconds, 0);
    EXPECT_EQ(s->videoSeconds, 2);
    EXPECT_EQ(s->interstitialSeconds, 3) << "absent members keep their defaults";
    EXPECT_FALSE(s->pauseApp);
    EXPECT_EQ(s->failLoads.at(AdKind::Video), (std::set<int>{1, 3}));

    // One fault per text: no object, a rate above 1, a negative latency, an unknown member, a
    // number for a flag, an unknown kind, load 0 (loads count from 1), a number as text, a
    // negative seed and no JSON.
    for (const char* bad :
         {"[]", "{\"fill_rate\":1.5}", "{\"latency\":-1}", "{\"fill\":1}", "{\"pause_app\":1}",
          "{\"fail\":{\"popup\":[1]}}", "{\"fail\":{\"video\":[0]}}",
          "{\"fail\":{\"video\":[\"1\"]}}", "{\"seed\":-2}", "not json"}) {
        // Cleared each time so that a message from the previous text cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(AdSimulatorSettings::FromJson(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST_F(AdSimulatorTest, FailureFlagsNameAKindAndLoadNumbers) {
    AdSimulatorSettings s;
    std::string error;
    EXPECT_TRUE(s.AddFailures("interstitial:1+4", error)) << error;
    // A second flag for the same kind adds to the first: 1 and 4 are joined by 2.
    EXPECT_TRUE(s.AddFailures("interstitial:2", error)) << error;
    EXPECT_EQ(s.failLoads[AdKind::Interstitial], (std::set<int>{1, 2, 4}));
    for (const char* bad : {"video", "video:", "video:0", "video:1+", "video:x", "popup:1", ":1"}) {
        EXPECT_FALSE(s.AddFailures(bad, error)) << bad;
    }
    // "video:1+" holds a valid 1 before its error, so this also shows that a flag is not applied
    // in part.
    EXPECT_EQ(s.failLoads.count(AdKind::Video), 0u) << "a refused flag changes nothing";
}

TEST_F(AdSimulatorTest, DecisionsRepeatForTheSameSettings) {
    AdSimulatorSettings s;
    s.fillRate = 0.5;
    s.seed = 42;
    AdSimulator::Configure(s);
    auto first = Fills(AdKind::Video, 40);
    // Configuring again restarts the sequence and the counters. That is why the count at the end
    // is 40, not 80.
    AdSimulator::Configure(s);
    Fills(AdKind::Banner, 7);  // other kinds do not shift a kind's sequence
    EXPECT_EQ(Fills(AdKind::Video, 40), first);
    auto fills = std::count(first.begin(), first.end(), true);
    // Half of 40 is 20; the bounds are wide because they only rule out a rate that is ignored. The
    // fixed seed keeps the result the same on each run.
    EXPECT_GT(fills, 5);
    EXPECT_LT(fills, 35);
    EXPECT_EQ(AdSimulator::LoadCount(AdKind::Video), 40);
}

TEST_F(AdSimulatorTest, ScriptedFailuresWinOverTheFillRate) {
    AdSimulatorSettings s;
    s.failLoads[AdKind::Interstitial] = {2};
    AdSimulator::Configure(s);
    // False means no error, so loads 1 and 3 are filled and the listed load 2 alone fails.
    EXPECT_FALSE(AdSimulator::DecideLoad(AdKind::Interstitial));
    auto second = AdSimulator::DecideLoad(AdKind::Interstitial);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, "Scripted load failure (interstitial load 2)");
    EXPECT_FALSE(AdSimulator::DecideLoad(AdKind::Interstitial));

    // Starting from fresh settings drops the scripted failure, so the message below can come only
    // from the fill rate of 0.
    s = {};
    s.fillRate = 0;
    AdSimulator::Configure(s);
    EXPECT_EQ(AdSimulator::DecideLoad(AdKind::Video),
              std::optional<std::string>(AdSimulator::kNoFillMessage));
}

}  // namespace
