/*
 * Checks a component that silences a list of audio sources on game pause and restores them on
 * resume. The pause goes through the system class, and the component reacts by setting each live
 * source's pitch to 0 and later to 1. The fixture leaves a destroyed source in the list, so the
 * tests also cover skipping dead entries.
 */
#include "framework/SoundPauseComponents.h"

#include <gtest/gtest.h>

#include "framework/GameEventMgr.h"
#include "framework/LumoraSystem.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/ui/AudioSource.h"

using namespace com::quennel::lumora;

namespace {

class SoundPauseComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing comes before the component is created, so that it removes leftover listeners
        // and not the one under test.
        GameEventMgr::Instance().CleanUpAll();
        slow = engine::GameObject::Create("slow")->AddComponent<ui::AudioSource>();
        slow->pitch(0.7f);
        normal = engine::GameObject::Create("normal")->AddComponent<ui::AudioSource>();
        gone = engine::GameObject::Create("gone")->AddComponent<ui::AudioSource>();
        pauser = engine::GameObject::Create("sound pause")->AddComponent<SoundPauseComponents>();
        // The source to be destroyed sits between two live ones, so a loop that stopped at it
        // would never reach the last source.
        pauser->CAudiosources = {slow, gone, normal};
        engine::Object::Destroy(gone->gameObject());
        runtime.Step();
    }
    void TearDown() override {
        // The pause state outlasts a test, so one that ended early must not leave the game paused
        // for the next.
        if (LumoraSystem::IsGamePause()) LumoraSystem::SetGamePauseActive(false);
        GameEventMgr::Instance().CleanUpAll();
    }
    engine::Runtime runtime;
    ui::AudioSource* slow = nullptr;
    ui::AudioSource* normal = nullptr;
    ui::AudioSource* gone = nullptr;
    SoundPauseComponents* pauser = nullptr;
};

}  // namespace

TEST_F(SoundPauseComponentsTest, PauseHoldsTheSourcesAndResumePlaysThemAtNormalSpeed) {
    // A scale other than 1 shows that resuming brings back the earlier value and not a fixed one.
    engine::Time::timeScale(0.5f);
    engine::LogCapture log;
    LumoraSystem::SetGamePauseActive(true);
    EXPECT_EQ(slow->pitch(), 0.0f);
    EXPECT_EQ(normal->pitch(), 0.0f);
    LumoraSystem::SetGamePauseActive(false);
    EXPECT_EQ(slow->pitch(), 1.0f);  // normal speed, not the 0.7 it had before
    EXPECT_EQ(normal->pitch(), 1.0f);
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"SoundPauseEvents::SEND_GAME_PAUSE", "SoundPauseEvents::SEND_GAME_LIVE"}));
    // The destroyed list entry is passed over without an error being logged.
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST_F(SoundPauseComponentsTest, AnEmptyListDoesNothingAndADestroyedComponentStopsListening) {
    pauser->CAudiosources.clear();
    LumoraSystem::SetGamePauseActive(true);
    EXPECT_EQ(normal->pitch(), 1.0f);
    LumoraSystem::SetGamePauseActive(false);

    // The list is filled again so that a component still listening would set the pitch to 0. The
    // log starts after the destruction, so even a stray warning would be noticed.
    pauser->CAudiosources = {normal};
    engine::Object::Destroy(pauser->gameObject());
    runtime.Step();
    engine::LogCapture log;
    LumoraSystem::SetGamePauseActive(true);
    EXPECT_EQ(normal->pitch(), 1.0f);
    EXPECT_TRUE(log.Lines().empty());
}
