/*
 * Tests when the application listener turns pause and focus reports into a save of the player
 * preferences. Reports go in through engine::Application, runtime.Step() lets the engine act on
 * them, and the captured log shows the result, since a save is counted by its message. The
 * preferences are static state, so the fixture unloads them before and after each test.
 */
#include "framework/prefs/XPlayerPrefsAppListener.h"

#include <gtest/gtest.h>

#include "framework/prefs/XPlayerPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "tests/framework/prefs/PrefsTestSupport.h"

namespace com::quennel::lumora {
namespace {

using testing_support::ScratchDataDir;

class XPlayerPrefsAppListenerTest : public ::testing::Test {
protected:
    // Unloads first, so that nothing loaded under an earlier data path stays in use once the path
    // changes.
    XPlayerPrefsAppListenerTest() {
        XPlayerPrefs::Unload();
        engine::Application::persistentDataPath(dir.path());
        dir.ReloadPlayerPrefs();
    }
    ~XPlayerPrefsAppListenerTest() override { XPlayerPrefs::Unload(); }

    std::size_t SavedLines() const {
        std::size_t n = 0;
        // Each comparison adds 0 or 1, so only texts equal to the whole message count.
        for (const auto& text : log.Texts(engine::LogLevel::Info)) n += text == XPlayerPrefs::SavedMessage;
        return n;
    }

    ScratchDataDir dir;
    engine::Runtime runtime;
    engine::LogCapture log;
};

TEST_F(XPlayerPrefsAppListenerTest, SavesWhenFocusIsLostWhilePaused) {
    struct Report {
        bool pause;  // true: a pause report, false: a focus report
        bool value;
    };
    struct Case {
        const char* name;
        std::vector<Report> reports;
        std::size_t saves;
    };
    // A save needs the blur to arrive while the pause flag is set. Blur then pause ends with the
    // same two flags but saves nothing, because the order counts.
    const Case cases[] = {
        {"pause then blur", {{true, true}, {false, false}}, 1},
        {"pause alone", {{true, true}}, 0},
        {"blur alone", {{false, false}}, 0},
        {"blur then pause", {{false, false}, {true, true}}, 0},
        {"resume before blur", {{true, true}, {true, false}, {false, false}}, 0},
    };
    for (const auto& c : cases) {
        XPlayerPrefs::Unload();
        XPlayerPrefs::SetInt("APPSTART_TIMES", static_cast<int>(c.reports.size()));  // something to save
        runtime.Step();  // the listener starts
        // Puts the flags in a known state, focused and not paused, so that nothing carries over
        // from the case before.
        engine::Application::ReportFocus(true);
        engine::Application::ReportPause(false);
        runtime.Step();
        log.Clear();
        for (const auto& r : c.reports) {
            r.pause ? engine::Application::ReportPause(r.value) : engine::Application::ReportFocus(r.value);
            runtime.Step();
        }
        EXPECT_EQ(SavedLines(), c.saves) << c.name;
    }
}

TEST_F(XPlayerPrefsAppListenerTest, LogsEveryReportWithBothFlags) {
    XPlayerPrefs::Init();
    runtime.Step();
    engine::Application::ReportPause(true);
    runtime.Step();
    engine::Application::ReportFocus(false);
    runtime.Step();
    std::vector<std::string> reports;
    for (const auto& text : log.Texts(engine::LogLevel::Info)) {
        if (text.starts_with("[OnApplication")) reports.push_back(text);
    }
    // isFocus is already False in the pause line, before the test has sent a focus report.
    const std::vector<std::string> expected = {
        "[OnApplicationPause]isPause True isFocus False",
        "[OnApplicationFocus]isPause True isFocus False",
    };
    EXPECT_EQ(reports, expected);
}

TEST_F(XPlayerPrefsAppListenerTest, ListenerOutlivesSceneChanges) {
    engine::SceneManager::RegisterScene("xprefs-empty", [](engine::Scene&) {});
    XPlayerPrefs::Init();
    runtime.Step();
    engine::SceneManager::LoadScene("xprefs-empty");
    runtime.Step();
    runtime.Step();
    // The new scene adds no objects of its own, so a match must have survived the load.
    auto* object = engine::GameObject::Find("[Singleton]XPlayerPrefsAppListener");
    ASSERT_NE(object, nullptr);
    EXPECT_NE(object->GetComponent<XPlayerPrefsAppListener>(), nullptr);
}

}  // namespace
}  // namespace com::quennel::lumora
