/*
 * Checks how events from outside the frame loop enter it. Pause, focus and quit reports, messages
 * to named objects and work posted from other threads are queued and take effect in the next
 * Runtime::Step, so the tests check for no effect before the step and for the effect after it. Two
 * further tests cover pure rules: which source decides the data directory, and how a locale string
 * maps to a language.
 */
#include "platform/engine/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "EngineTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Runtime.h"

using namespace engine;

TEST(ApplicationTest, LifecycleReportsReachEveryActiveComponentNextFrame) {
    std::vector<std::string> journal;  // outlives the runtime, whose teardown still reports
    Runtime runtime;
    enginetest::AddRecorder(GameObject::Create("a"), journal);
    auto* sleeping = GameObject::Create("b");
    enginetest::AddRecorder(sleeping, journal);
    sleeping->SetActive(false);
    // Lets the setup calls of the new components happen first, so that the cleared journal holds
    // only what the reports cause.
    runtime.Step();
    journal.clear();

    Application::ReportPause(true);
    Application::ReportFocus(false);
    EXPECT_TRUE(journal.empty());
    runtime.Step();
    // Only the first two entries are compared, because the same frame also records Update and
    // LateUpdate. An entry from the inactive "b" ahead of them would break the match.
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 2),
              (std::vector<std::string>{"a.Pause(true)", "a.Focus(false)"}));
    EXPECT_TRUE(Application::isPaused());
    EXPECT_FALSE(Application::isFocused());

    journal.clear();
    Application::Quit();
    runtime.Step();
    // Quit is delivered after the frame's other callbacks, so it must be the last entry. The
    // runtime then reports the request and leaves ending the loop to its owner.
    EXPECT_EQ(journal.back(), "a.Quit");
    EXPECT_TRUE(runtime.quitRequested());
}

TEST(ApplicationTest, NativeMessagesReachTheNamedObjectsHandler) {
    Runtime runtime;
    LogCapture log;
    auto* target = GameObject::Create("LMADTarvoMgr");
    std::string received;
    // With a null journal the recorder writes nothing; it serves only as a component that can hold
    // a message handler.
    target->AddComponent<enginetest::Recorder>(nullptr, "")->RegisterMessageHandler(
        "OnAdLoaded", [&](const std::string& arg) { received = arg; });
    Application::SendMessageToObject("LMADTarvoMgr", "OnAdLoaded", "reward");
    // A message to an unknown name is logged and dropped. It must not keep the valid message from
    // arriving.
    Application::SendMessageToObject("Nobody", "OnAdLoaded", "x");
    runtime.Step();
    EXPECT_EQ(received, "reward");
    EXPECT_TRUE(log.Contains("SendMessage: object 'Nobody' not found"));
}

TEST(ApplicationTest, WorkPostedFromAnotherThreadRunsOnTheNextFrame) {
    Runtime runtime;
    std::thread::id ranOn;
    std::thread worker([&] { MainThreadQueue::Post([&] { ranOn = std::this_thread::get_id(); }); });
    worker.join();
    // A default thread id belongs to no thread, so equality means the work has not run. Joining
    // first ensures the post is complete, so this check does not depend on timing.
    EXPECT_EQ(ranOn, std::thread::id());
    runtime.Step();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// Sources in order of precedence: the explicit argument, VELMIRA_DATA_DIR, XDG_DATA_HOME, then
// HOME. The first two are used as given, while XDG_DATA_HOME gets "/velmira" added and HOME gets
// "/.local/share/velmira". Each source is removed in turn to uncover the next.
TEST(ApplicationTest, DataDirectoryRules) {
    setenv("VELMIRA_DATA_DIR", "/tmp/from-env", 1);
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(Application::ResolveDataDirectory("/tmp/flag"), "/tmp/flag");
    EXPECT_EQ(Application::ResolveDataDirectory(""), "/tmp/from-env");
    unsetenv("VELMIRA_DATA_DIR");
    EXPECT_EQ(Application::ResolveDataDirectory(""), "/tmp/xdg/velmira");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Application::ResolveDataDirectory(""), "/home/player/.local/share/velmira");
}

TEST(ApplicationTest, LocalesMapToLanguages) {
    // Both '_' and '-' separate the region, and a suffix such as ".UTF-8" is ignored. For Chinese
    // the region picks the script: TW and HK give Traditional, CN gives Simplified. "C" counts as
    // English, and a language outside the set is Unknown.
    struct {
        const char* locale;
        SystemLanguage language;
    } cases[] = {{"zh_CN.UTF-8", SystemLanguage::ChineseSimplified}, {"zh-TW", SystemLanguage::ChineseTraditional},
                 {"zh_HK", SystemLanguage::ChineseTraditional},      {"ja_JP.UTF-8", SystemLanguage::Japanese},
                 {"en_US", SystemLanguage::English},                 {"C", SystemLanguage::English},
                 {"fr_FR", SystemLanguage::Unknown}};
    for (const auto& c : cases) EXPECT_EQ(Application::LanguageFromLocale(c.locale), c.language) << c.locale;
}
