/*
 * Checks the global pause switch and the start of the tracker. Pausing saves the current time
 * scale, sets it to zero and broadcasts on the audio layer; resuming restores the saved scale and
 * broadcasts again. The pause state is static and outlives a single test, so the fixture resumes a
 * game left paused. The tracker test swaps in a fake TapDB client before starting the systems.
 */
#include "framework/LumoraSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/GameEventMgr.h"
#include "framework/LumoraTrackerMgr.h"
#include "framework/LumoraTrackerTapDB.h"
#include "platform/engine/Application.h"
#include "platform/engine/Find.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/tapdb/FakeTapDBClient.h"
#include "platform/tapdb/TapDB.h"

using namespace com::quennel::lumora;
using Layer = TEventLayer::LayerEnum;

namespace {

// Notes the time scale at the moment of each broadcast, so one list shows both the order of events
// and whether time was running. std::to_string prints six decimals, hence "0.500000".
struct AudioLayerListener {
    std::vector<std::string> heard;
    void Pause(int, OnEvent::Params) { heard.push_back("pause at " + std::to_string(engine::Time::timeScale())); }
    void Live(int, OnEvent::Params) { heard.push_back("live at " + std::to_string(engine::Time::timeScale())); }
};

class LumoraSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameEventMgr::Instance().CleanUpAll();
        GameEventMgr::Instance().Subscribe(TGlobalEvents::PAUSE_GAME, OnEvent(&listener, &AudioLayerListener::Pause), Layer::AUDIO_EVT);
        GameEventMgr::Instance().Subscribe(TGlobalEvents::LIVE_GAME, OnEvent(&listener, &AudioLayerListener::Live), Layer::AUDIO_EVT);
    }
    void TearDown() override {
        // Resuming comes before the bus is cleared, and the listener is still alive to hear it.
        if (LumoraSystem::IsGamePause()) LumoraSystem::SetGamePauseActive(false);
        GameEventMgr::Instance().CleanUpAll();
    }
    engine::Runtime runtime;
    AudioLayerListener listener;
};

}  // namespace

TEST_F(LumoraSystemTest, PauseStopsGameTimeAndResumeRestoresTheGamesSpeed) {
    engine::Time::timeScale(0.5f);
    LumoraSystem::SetGamePauseActive(true);
    EXPECT_TRUE(LumoraSystem::IsGamePause());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Game time must not move at all over ten frames at scale zero.
    const double before = engine::Time::time();
    runtime.RunFrames(10);
    EXPECT_EQ(engine::Time::time(), before);

    LumoraSystem::SetGamePauseActive(false);
    EXPECT_FALSE(LumoraSystem::IsGamePause());
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    // The pause goes out before time stops, the resume after it runs again.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"pause at 0.500000", "live at 0.500000"}));
}

TEST_F(LumoraSystemTest, ASecondPauseKeepsTheSpeedSavedByTheFirst) {
    engine::Time::timeScale(0.5f);
    LumoraSystem::SetGamePauseActive(true);
    // Saving the scale again here would store 0, and the resume would leave the game frozen.
    LumoraSystem::SetGamePauseActive(true);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    LumoraSystem::SetGamePauseActive(false);
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    // The repeated pause is still broadcast: two pauses and one resume.
    EXPECT_EQ(listener.heard.size(), 3u);
}

TEST_F(LumoraSystemTest, InitAllSystemBringsTheTrackerUp) {
    auto fake = std::make_shared<tapdb::FakeTapDBClient>();
    // The previous client is kept so that it can be put back at the end.
    auto previous = tapdb::TapDB::SetClient(fake);
    LumoraSystem::InitAllSystem();
    auto* mgr = engine::FindObjectOfType<LumoraTrackerMgr>();
    ASSERT_NE(mgr, nullptr);
    EXPECT_TRUE(mgr->initialized());
    EXPECT_NE(mgr->GetComponent<LumoraTrackerTapDB>(), nullptr);
    EXPECT_EQ(mgr->GetChannelID(), "norvel8");  // not an Android device: the default channel
    tapdb::TapDB::SetClient(previous);
}
