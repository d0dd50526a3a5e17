/*
 * Checks the analytics facade with the desktop client that writes JSON lines, with no client, and
 * with a fake, and then the task thread on which clients run their jobs. The current client and
 * the data path are shared by the whole process, so the fixture saves both and puts them back
 * after each test. Where an answer arrives on another thread, the test first waits for that thread
 * or destroys its owner, and only then reads the result.
 */
#include "platform/firebase/FirebaseAnalytics.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/firebase/FakeAnalyticsClient.h"
#include "platform/firebase/JsonLinesAnalyticsClient.h"
#include "platform/firebase/TaskThread.h"
#include "support/JsonLines.h"

using namespace firebase;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const auto ReadLines = testsupport::ReadJsonLines;

class FirebaseAnalyticsTest : public testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // chose.
        char pattern[] = "/tmp/velmira-firebase-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        previousData = engine::Application::persistentDataPath();
        // SetClient hands back the client it replaces. Each test thus starts without one, and
        // TearDown can restore the old one.
        previousClient = FirebaseAnalytics::SetClient(nullptr);
    }
    void TearDown() override {
        // The client used by the test is let go before the directory it may have written to is
        // removed.
        FirebaseAnalytics::SetClient(previousClient);
        engine::Application::persistentDataPath(previousData);
        fs::remove_all(root);
    }
    fs::path root;
    fs::path previousData;
    std::shared_ptr<AnalyticsClient> previousClient;
};

}  // namespace

TEST_F(FirebaseAnalyticsTest, DesktopClientWritesEachCallAsAJsonLineUnderTheDataDirectory) {
    // Set before the first call, since with no client given the calls below go to a file under
    // this directory.
    engine::Application::persistentDataPath(root);
    EXPECT_EQ(FirebaseAnalytics::CheckDependencies(), DependencyStatus::Available);
    FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
    FirebaseAnalytics::SetSessionTimeoutDuration(std::chrono::minutes(30));
    FirebaseAnalytics::LogEvent(kEventLevelEnd, {{kParameterLevel, std::int64_t{-1}},
                                                 {kParameterLevelName, "教学说明"},
                                                 {"ratio", 0.5}});

    auto lines = ReadLines(root / "analytics" / "firebase.jsonl");
    // Four calls but three lines: asking for the dependencies is not recorded.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["call"], "collection");
    EXPECT_EQ(lines[0]["enabled"], true);
    // Thirty minutes are 30 * 60 * 1000 milliseconds.
    EXPECT_EQ(lines[1]["milliseconds"], 1800000);
    EXPECT_EQ(lines[2]["name"], "level_end");
    // Parameters are an array and not an object, so their order is kept, and each one carries its
    // type beside its value.
    EXPECT_EQ(lines[2]["parameters"], json::parse(R"([{"name":"level","type":"int64","value":-1},
        {"name":"level_name","type":"string","value":"教学说明"},{"name":"ratio","type":"double","value":0.5}])"));
    // The time differs from run to run, so only its type can be checked.
    for (const auto& line : lines) EXPECT_TRUE(line["time"].is_number_integer());
}

TEST_F(FirebaseAnalyticsTest, DesktopFixCompletesOnItsTaskThread) {
    std::thread::id worker;
    // Starts with a value other than the expected one, so the check can pass only if the callback
    // ran.
    DependencyStatus seen = DependencyStatus::UnavailableOther;
    {
        JsonLinesAnalyticsClient client(root / "firebase.jsonl");
        client.FixDependenciesAsync([&](DependencyStatus status) {
            seen = status;
            worker = std::this_thread::get_id();
        });
    }  // the client joins its task thread when it goes
    EXPECT_EQ(seen, DependencyStatus::Available);
    // A default-made id stands for no thread, so this shows that the callback stored one; the next
    // check shows that it was not the test's own thread.
    EXPECT_NE(worker, std::thread::id());
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST_F(FirebaseAnalyticsTest, WithoutAClientCallsWarnOnceAndTheFixAnswersAtOnce) {
    engine::Application::persistentDataPath("");
    engine::LogCapture log;
    EXPECT_EQ(FirebaseAnalytics::CheckDependencies(), DependencyStatus::UnavailableOther);
    DependencyStatus seen = DependencyStatus::Available;
    FirebaseAnalytics::FixDependenciesAsync([&](DependencyStatus s) { seen = s; });
    FirebaseAnalytics::LogEvent("EventWatchAd", {});
    // Read without any wait, because with no client the callback runs before FixDependenciesAsync
    // returns.
    EXPECT_EQ(seen, DependencyStatus::UnavailableOther);
    EXPECT_LE(log.Texts(engine::LogLevel::Warning).size(), 1u);
}

TEST_F(FirebaseAnalyticsTest, FakeAnswersAsToldBeforeAndAfterTheFix) {
    // The first status is the answer before the fix, the second the answer after it.
    auto fake = std::make_shared<FakeAnalyticsClient>(DependencyStatus::UnavailableMissing, DependencyStatus::Available);
    FirebaseAnalytics::SetClient(fake);
    EXPECT_EQ(FirebaseAnalytics::CheckDependencies(), DependencyStatus::UnavailableMissing);
    DependencyStatus seen = DependencyStatus::UnavailableOther;
    FirebaseAnalytics::FixDependenciesAsync([&](DependencyStatus s) { seen = s; });
    // The callback writes seen on the task thread, so the test must wait here before reading it.
    fake->WaitForTasks();
    EXPECT_EQ(seen, DependencyStatus::Available);
    EXPECT_TRUE(fake->fixCompletedOnTaskThread());
    EXPECT_EQ(FirebaseAnalytics::CheckDependencies(), DependencyStatus::Available);
    // Only the two direct questions count as checks; the fix does not add one.
    EXPECT_EQ(fake->checks(), 2);
    EXPECT_EQ(fake->fixes(), 1);
}

TEST(TaskThreadTest, RunsJobsInOrderAndSurvivesOneThatThrows) {
    std::vector<int> order;
    engine::LogCapture log;
    {
        TaskThread tasks;
        tasks.Run([&] { order.push_back(1); });
        // The exception has to be caught on the task thread and logged. If it escaped, it would
        // end the whole program.
        tasks.Run([] { throw std::runtime_error("boom"); });
        tasks.Run([&] { order.push_back(2); });
        // Until the thread is idle, order may still be written there and must not be read here.
        tasks.WaitIdle();
        EXPECT_EQ(order, (std::vector<int>{1, 2}));
        // Queued with no wait after it, so only the destructor can see to it that 3 is added
        // before the last comparison.
        tasks.Run([&] { order.push_back(3); });
    }  // the destructor lets the queued job finish
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(log.Contains("[Firebase] a task failed: boom"));
}
