/*
 * Follows FirebaseManager from its dependency check to a service that is set up, using a fake
 * analytics client that records the calls it gets. Available dependencies lead straight to the
 * setup; the other statuses used here start a fix on a task thread, whose continuation waits for a
 * frame on the main thread. Tests of that path step the runtime to start the manager, wait for the
 * tasks and step again. `told` holds what a subscriber to the initialised stream heard, and the
 * fake's records show what reached the service.
 */
#include "analytics/FirebaseManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/firebase/FakeAnalyticsClient.h"
#include "platform/firebase/FirebaseAnalytics.h"

using firebase::DependencyStatus;
using firebase::FakeAnalyticsClient;
using firebase::FirebaseAnalytics;
using nlohmann::json;

namespace {

class FirebaseManagerTest : public testing::Test {
protected:
    // Call this once, before anything uses analytics. A second call in the same test would
    // overwrite `previous` with the first fake, and TearDown would then put that fake back instead
    // of the client from before the test.
    void Install(DependencyStatus status, DependencyStatus afterFix = DependencyStatus::Available) {
        fake = std::make_shared<FakeAnalyticsClient>(status, afterFix);
        previous = FirebaseAnalytics::SetClient(fake);
    }
    void TearDown() override { FirebaseAnalytics::SetClient(previous); }

    // A manager with a recorder of everything its initialised stream tells.
    FirebaseManager* MakeManager() {
        auto* manager = engine::GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
        // Subscribing comes before the first frame, so the list begins with the uninitialised
        // state: false, then true once the setup is done.
        manager->InitializAsObservable().Subscribe([this](bool v) { told.push_back(v); });
        return manager;
    }

    engine::Runtime runtime;
    std::shared_ptr<FakeAnalyticsClient> fake;
    std::shared_ptr<firebase::AnalyticsClient> previous;
    std::vector<bool> told;
};

}  // namespace

TEST_F(FirebaseManagerTest, AvailableAtStartSetsTheServiceUpOnce) {
    Install(DependencyStatus::Available);
    engine::LogCapture log;
    MakeManager();
    runtime.RunFrames(3);

    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    EXPECT_EQ(fake->fixes(), 0);
    EXPECT_EQ(log.Texts(engine::LogLevel::Info),
              (std::vector<std::string>{"Enabling data collection.", "Set user properties."}));
    EXPECT_EQ(fake->RecordsOf("collection").at(0)["enabled"], true);
    ASSERT_EQ(fake->RecordsOf("minimumSessionDuration").size(), 1u);
    EXPECT_EQ(fake->RecordsOf("minimumSessionDuration")[0]["milliseconds"], 10000);
    // Thirty minutes, or 1,800,000 milliseconds.
    EXPECT_EQ(fake->RecordsOf("sessionTimeoutDuration").at(0)["milliseconds"], 30 * 60 * 1000);
}

TEST_F(FirebaseManagerTest, FixableDependenciesAreSetUpOnTheMainThreadAfterTheFix) {
    Install(DependencyStatus::UnavailableUpdating, DependencyStatus::Available);
    auto* manager = MakeManager();
    runtime.Step();  // Start: the check fails, the fix goes to the task thread
    // Waiting for the task thread runs no frame, so the fix is finished here while the manager
    // still shows the old status.
    fake->WaitForTasks();
    EXPECT_TRUE(fake->fixCompletedOnTaskThread());
    EXPECT_EQ(told, (std::vector<bool>{false})) << "nothing is set up on the task thread";
    EXPECT_EQ(manager->dependencyStatus(), DependencyStatus::UnavailableUpdating);

    runtime.Step();  // the posted continuation runs at the start of the frame
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    EXPECT_EQ(manager->dependencyStatus(), DependencyStatus::Available);
    // One check at the start and one after the fix, which supplies the final status.
    EXPECT_EQ(fake->checks(), 2);
}

TEST_F(FirebaseManagerTest, UnfixableDependenciesLogTheFinalStatusAndEventsStillGo) {
    // The status after the fix differs from the first one, so the error text shows which of the
    // two was logged.
    Install(DependencyStatus::UnavailableMissing, DependencyStatus::UnavailableUpdaterequired);
    engine::LogCapture log;
    MakeManager();
    runtime.Step();
    fake->WaitForTasks();
    runtime.RunFrames(3);

    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              (std::vector<std::string>{"Could not resolve all Firebase dependencies: UnavailableUpdaterequired"}));
    EXPECT_EQ(told, (std::vector<bool>{false}));
    EXPECT_TRUE(fake->RecordsOf("collection").empty());

    // Sending an event does not depend on the setup having succeeded.
    FirebaseManager::WatchAd("Museum", "Unlock");
    ASSERT_EQ(fake->RecordsOf("event").size(), 1u);
    EXPECT_EQ(fake->RecordsOf("event")[0]["name"], "EventWatchAd");
}

TEST_F(FirebaseManagerTest, ManagerGoneBeforeTheFixEndsSetsNothingUp) {
    Install(DependencyStatus::UnavailableOther, DependencyStatus::Available);
    // Keeps the fix pending, so that the manager can be destroyed between its start and its end.
    fake->HoldFixes(true);
    auto* manager = MakeManager();
    runtime.Step();
    ASSERT_EQ(fake->fixes(), 1);
    engine::Object::Destroy(manager->gameObject());
    // Lets the destruction take effect before the fix is released; otherwise the continuation
    // could still find its manager.
    runtime.Step();
    fake->CompleteFixes();
    fake->WaitForTasks();
    engine::LogCapture log;
    // Gives a posted continuation its chance to run; with the manager gone it must neither set up
    // the service nor log an error.
    runtime.RunFrames(2);
    EXPECT_TRUE(fake->RecordsOf("collection").empty());
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST_F(FirebaseManagerTest, EventsCarryTheirParametersInOrderWithTheirTypes) {
    Install(DependencyStatus::Available);
    FirebaseManager::WatchAd("Chart", "TrueChapterStart");
    FirebaseManager::StartChapter(3, "码头的脚印");
    FirebaseManager::EndChapter(-1, "教学说明");

    const auto events = fake->RecordsOf("event");
    ASSERT_EQ(events.size(), 3u);
    // The parameters are a JSON array, and arrays compare element by element, so a changed order
    // fails the test.
    EXPECT_EQ(events[0], (json{{"call", "event"}, {"name", "EventWatchAd"},
                               {"parameters", json::parse(R"([{"name":"WatchPlace","type":"string","value":"Chart"},
                                   {"name":"WatchAction","type":"string","value":"TrueChapterStart"}])")}}));
    EXPECT_EQ(events[1]["name"], "level_start");
    EXPECT_EQ(events[1]["parameters"], json::parse(R"([{"name":"level","type":"int64","value":3},
        {"name":"level_name","type":"string","value":"码头的脚印"}])"));
    // A chapter number of -1 has to arrive as -1 in 64 bits; widened without its sign it would
    // read 4294967295.
    EXPECT_EQ(events[2]["name"], "level_end");
    EXPECT_EQ(events[2]["parameters"][0], json::parse(R"({"name":"level","type":"int64","value":-1})"))
        << "the chapter number is sign-extended";
}

TEST_F(FirebaseManagerTest, ASecondStartOfAnInitialisedManagerSetsNothingUpAgain) {
    Install(DependencyStatus::Available);
    auto* manager = MakeManager();
    runtime.RunFrames(2);
    ASSERT_EQ(told, (std::vector<bool>{false, true}));
    engine::LogCapture log;
    // The engine has already started the manager, so this is a second start. The log capture was
    // opened just before it, and any setup message in it would come from this call.
    manager->Start();
    runtime.RunFrames(2);
    EXPECT_EQ(told, (std::vector<bool>{false, true})) << "no second forced notification";
    EXPECT_EQ(fake->RecordsOf("collection").size(), 1u);
    EXPECT_EQ(fake->RecordsOf("minimumSessionDuration").size(), 1u);
    EXPECT_EQ(fake->RecordsOf("sessionTimeoutDuration").size(), 1u);
    EXPECT_TRUE(log.Texts(engine::LogLevel::Info).empty());
}
