/*
 * Checks how the rating prompt behaves on each platform, using the captured log as the only sign
 * of what it did. The first test calls the static functions directly, and the second places the
 * component in a scene and feeds it focus and pause reports through Application.
 */
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "promotion/LumoraAppRate.h"

namespace {

using com::quennel::lumora::LumoraAppRate;
using engine::Application;
using engine::RuntimePlatform;

class LumoraAppRateTest : public testing::Test {
protected:
    void TearDown() override {
        // Both the prompt's state and the platform are static, so they would carry over into the
        // next test.
        LumoraAppRate::Reset();
        Application::platform(RuntimePlatform::LinuxPlayer);
    }
    engine::Runtime runtime;
};

TEST_F(LumoraAppRateTest, OnlyAnAndroidDeviceLogsThePromptAndTheDesktopCountsAsTheEditor) {
    const struct {
        RuntimePlatform platform;
        bool pcEditor;
        bool prompt;
        bool background;
    } cases[] = {
        {RuntimePlatform::Android, false, true, true},
        {RuntimePlatform::IPhonePlayer, false, false, false},
        {RuntimePlatform::LinuxPlayer, true, false, true},
        {RuntimePlatform::WindowsEditor, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        // Each case starts from a clean state, and the platform is set before Init.
        LumoraAppRate::Reset();
        Application::platform(c.platform);
        LumoraAppRate::Init();
        EXPECT_EQ(LumoraAppRate::IsPCEditor(), c.pcEditor);
        engine::LogCapture log;
        LumoraAppRate::ShowRateApp();
        LumoraAppRate::AppGoesToBackground(true);
        // The whole list of warnings is compared, so a second or different warning also counts as
        // no prompt.
        EXPECT_EQ(log.Texts(engine::LogLevel::Warning) == std::vector<std::string>{"Show RateApp"},
                  c.prompt);
        EXPECT_EQ(log.Contains("AppGoesToBackground"), c.background);
    }
}

TEST_F(LumoraAppRateTest, PlacedInASceneItLogsPauseAndFocusWithBothFlags) {
    Application::platform(RuntimePlatform::Android);
    LumoraAppRate::Init();
    engine::GameObject::Create("Rate")->AddComponent<LumoraAppRate>();
    runtime.Step();
    engine::LogCapture log;
    Application::ReportFocus(true);
    runtime.Step();
    Application::ReportPause(true);
    runtime.Step();
    Application::ReportPause(false);
    runtime.Step();
    // The first flag is the pause state and the second the focus. The focus stays True through
    // both pause reports because only ReportFocus changes it.
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"OnApplicationFocus  False  True",
                                        "OnApplicationPause  True  True",
                                        "OnApplicationPause  False  True"}));
    int background = 0;
    for (const auto& line : log.Texts(engine::LogLevel::Info))
        background += line == "AppGoesToBackground";
    EXPECT_EQ(background, 1);  // only the pause report that says "not paused"
}

}  // namespace
