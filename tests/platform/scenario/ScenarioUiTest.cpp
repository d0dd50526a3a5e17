/*
 * Plays a small demo scenario through the real loader, engine and views, and checks what a player
 * would see. The fixture builds a fresh runtime, engine, receiver, widget tree and loader for each
 * test, with a silent audio backend and a data directory of its own. A test calls Load, normally
 * closes the title view, starts the game, then steps frames and taps controls through the helpers,
 * which find widgets by their visible text or path. DemoReceiver stands in for the game's message
 * handler and shares its record of commands and endings with the tests.
 */
#include "platform/scenario/ScenarioUi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <iostream>

#include <nlohmann/json.hpp>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/scenario/BacklogView.h"
#include "platform/scenario/ChoiceView.h"
#include "platform/scenario/LoadingView.h"
#include "platform/scenario/MainGameView.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/ScenarioLoader.h"
#include "platform/scenario/ScenarioMenu.h"
#include "platform/scenario/SendMessageReceiver.h"
#include "platform/scenario/Sha256.h"
#include "platform/scenario/StageView.h"
#include "platform/scenario/TitleView.h"
#include "platform/ui/AudioBackend.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SilentAudioBackend.h"
#include "platform/ui/WidgetQuery.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

// Holds "ChapterStart" for a number of frames, as the game does while its banner plays, and
// keeps the custom input trigger raised like the game's receiver.
class DemoReceiver : public engine::Component, public SendMessageReceiver {
public:
    engine::Ref<ScenarioEngine> engine;
    std::vector<std::string> received;
    // Frames left to hold the script: set by OnDoCommand, counted down by Update and read by
    // OnWait.
    int holdFrames = 0;
    int ended = 0;
    void OnDoCommand(SendMessageCommand& c) override {
        received.push_back(c.name + ":" + c.argument);
        // Must outlast the 10 frames the demo test runs before it expects the Message state, and
        // stay well below the 600 frames RunUntilShown waits.
        if (c.name == "ChapterStart") holdFrames = 30;
    }
    // Writes the flag both ways, so a command other than "ChapterStart" never holds the script,
    // and "ChapterStart" lets go once the count reaches 0.
    void OnWait(SendMessageCommand& c) override { c.isWait = c.name == "ChapterStart" && holdFrames > 0; }
    void Update() override {
        if (holdFrames > 0) --holdFrames;
        // Raised again whenever the engine has lowered it; the null check covers frames before the
        // fixture assigns `engine`.
        if (engine && !engine->UiManager().IsInputTrigCustom()) engine->UiManager().IsInputTrigCustom(true);
    }
};

class ScenarioUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Screen::SetResolution(640, 1136);
        audio_ = std::make_shared<ui::SilentAudioBackend>();
        ui::AudioBackend::Install(audio_);
        data_ = fs::path(::testing::TempDir()) /
                ("ui-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted earlier run of the same test may have left, so no cached pack
        // carries over.
        fs::remove_all(data_);
        // The asset root is shared by the whole process, so it is saved before being replaced and
        // TearDown puts it back.
        previousRoot_ = engine::Resources::AssetRoot();
        // The demo uses every statement of the format; it is not part of the game's pack.
        const char* source = std::getenv("VELMIRA_SOURCE_DIR");
        // Without the environment variable the path is relative to the working directory, so the
        // tests must then run from the source root.
        engine::Resources::SetAssetRoot(fs::path(source ? source : ".") / "tests/fixtures/scenario/demo-assets");

        runtime_ = std::make_unique<engine::Runtime>();
        auto* engineObject = engine::GameObject::Create("ScenarioEngine");
        player_ = engineObject->AddComponent<ScenarioEngine>();
        player_->DataDirectory = data_;
        auto* receiverObject = engine::GameObject::Create("Receiver");
        receiver_ = receiverObject->AddComponent<DemoReceiver>();
        receiver_->engine = player_;
        player_->MessageTarget = receiverObject;
        player_->AddEndScenarioListener([this](ScenarioEngine&) { ++receiver_->ended; });
        ui_ = ScenarioUi::Build(*player_);
        loader_ = engine::GameObject::Create("Loader")->AddComponent<ScenarioLoader>();
        loader_->Engine = player_;
        loader_->Loading = ui_.loading;
        loader_->DataDirectory = data_;
    }
    void TearDown() override {
        // The runtime goes first, while the audio backend, asset root and data directory its
        // objects were built with are still in place.
        runtime_.reset();
        ui::AudioBackend::Install(nullptr);
        engine::Resources::SetAssetRoot(previousRoot_);
        fs::remove_all(data_);
    }

    // A failed ASSERT here returns from Load only; the calling test carries on with its next line.
    void Load() {
        bool failed = false;
        loader_->LoadCachedManifest([&] { failed = true; });
        for (int i = 0; i < 10 && player_->IsLoading(); ++i) runtime_->Step();
        ASSERT_FALSE(failed);
        ASSERT_FALSE(player_->IsLoading());
    }

    static bool Shows(const std::string& fragment) { return ui::WidgetQuery::FindTextContaining(fragment).has_value(); }

    // Frames until `fragment` shows; false after `maxFrames`.
    bool RunUntilShown(const std::string& fragment, int maxFrames = 600) {
        // Looks before stepping, so text already on screen costs no frame; the check after the
        // loop covers the last step.
        for (int i = 0; i < maxFrames; ++i) {
            if (Shows(fragment)) return true;
            runtime_->Step();
        }
        return Shows(fragment);
    }

    // Runs two frames even when no control matched, so the effect of a click is visible to the
    // caller's next check.
    bool Tap(const std::string& captionOrPath) {
        bool ok = ui::WidgetQuery::ClickControl(captionOrPath);
        runtime_->RunFrames(2);
        return ok;
    }

    // Taps the window (finishing lines, passing click waits) until `fragment` shows.
    void TapUntilShown(const std::string& fragment) {
        for (int i = 0; i < 10 && !Shows(fragment); ++i) ASSERT_TRUE(Tap(kWindow)) << fragment;
        ASSERT_TRUE(Shows(fragment)) << fragment;
    }

    // Taps the window until the page holding `fragment` has been read away.
    void ReadPast(const std::string& fragment) {
        ASSERT_TRUE(RunUntilShown(fragment)) << fragment;
        // One tap may just finish the line being typed, so it takes several. It stops at the first
        // tap that removes the fragment, leaving the following page unread.
        for (int i = 0; i < 10 && Shows(fragment); ++i) ASSERT_TRUE(Tap(kWindow)) << fragment;
        ASSERT_FALSE(Shows(fragment)) << fragment;
    }

    static constexpr const char* kWindow = "ScenarioCanvas/MainGame/MessageWindow";
    std::shared_ptr<ui::SilentAudioBackend> audio_;
    fs::path data_;
    fs::path previousRoot_;
    std::unique_ptr<engine::Runtime> runtime_;
    ScenarioEngine* player_ = nullptr;
    DemoReceiver* receiver_ = nullptr;
    ScenarioUi ui_;
    ScenarioLoader* loader_ = nullptr;
};

TEST_F(ScenarioUiTest, TheDemoPlaysThroughTextChoicesCommandsToTheEnd) {
    EXPECT_TRUE(ui_.title->IsOpen());
    Load();
    ui_.title->Close();
    ASSERT_TRUE(ui_.mainGame->StartGame());

    // "ChapterStart" holds the script while the receiver keeps its wait flag up.
    runtime_->RunFrames(10);
    // After 10 of the 30 held frames the count is still above 0, so the script has not reached its
    // first page.
    EXPECT_EQ(player_->state(), RunState::Message);
    EXPECT_FALSE(Shows("雨下了整整一夜"));
    ReadPast("雨下了整整一夜");
    EXPECT_EQ(receiver_->received, (std::vector<std::string>{"ChapterStart:0", "LocationName:洋馆大厅"}));
    EXPECT_NE(ui_.stage->CharacterObject("林"), nullptr);
    ASSERT_TRUE(RunUntilShown("你终于来了"));
    EXPECT_TRUE(Shows("林警官"));
    EXPECT_TRUE(Shows("侦探，你终于来了"));  // the parameter filled in
    ReadPast("你终于来了");
    ReadPast("门是从里面反锁的");

    // The menu: only what the conditions allow.
    ASSERT_TRUE(RunUntilShown("询问管家"));
    EXPECT_TRUE(Shows("去书房看看"));
    EXPECT_FALSE(Shows("我已经明白了"));
    ASSERT_TRUE(Tap("去书房看看"));
    ReadPast("书桌上摊着");
    ReadPast("窗户的插销上");
    ASSERT_TRUE(RunUntilShown("询问管家"));
    EXPECT_FALSE(Shows("去书房看看"));  // already investigated
    ASSERT_TRUE(Tap("询问管家"));
    ReadPast("老爷今晚");
    ReadPast("已经找到2条线索了");
    // There is no wait for the menu here: it has to be up within the two frames of the tap that
    // closed the previous page.
    ASSERT_TRUE(Tap("我已经明白了"));
    ReadPast("说说你的推理吧");
    ASSERT_TRUE(RunUntilShown("凶手没有走门"));
    TapUntilShown("他是从窗户离开的");  // past the click wait, on the same page
    EXPECT_TRUE(Shows("凶手没有走门。他是从窗户离开的。"));
    ReadPast("他是从窗户离开的");
    EXPECT_EQ(ui_.stage->CharacterObject("林"), nullptr);
    ReadPast("演示到此结束");
    EXPECT_EQ(receiver_->ended, 1);
    EXPECT_EQ(player_->state(), RunState::Ended);
}

// A chapter's earlier track is let go once the next one plays.
TEST_F(ScenarioUiTest, AnEarlierTrackIsLetGoOnceTheNextPlays) {
    const fs::path root = data_ / "assets";
    fs::create_directories(root);
    // Works on a copy under the test's own directory, so the demo files stay unchanged and
    // TearDown removes the result.
    fs::copy(engine::Resources::AssetRoot(), root, fs::copy_options::recursive);
    const fs::path pack = root / "Resources/Scenario";
    // Filler bytes, not real audio; the test looks at the clip's name and lifetime alone. The
    // temporary stream closes at the end of the statement, so the size and hash taken below cover
    // the whole file.
    std::ofstream(pack / "Bgm/长夜.wav", std::ios::binary) << std::string(200 * 1024, 'x');
    std::ofstream(pack / "demo.txt") << "*start\n@bgm 长夜\n第一页。\n@bgm 雨夜\n第二页。\n";
    nlohmann::json manifest = {{"format", 1}, {"entry", "demo.txt"}, {"files", nlohmann::json::array()}};
    for (const auto& entry : fs::recursive_directory_iterator(pack)) {
        const auto name = fs::relative(entry.path(), pack).generic_string();
        // The manifest can't list itself, since its hash would change as soon as that hash was
        // written into it.
        if (!entry.is_regular_file() || name == "manifest.json") continue;
        manifest["files"].push_back({{"name", name},
                                     {"size", fs::file_size(entry.path())},
                                     {"sha256", *Sha256::FileHex(entry.path())}});
    }
    std::ofstream(pack / "manifest.json") << manifest.dump();
    engine::Resources::SetAssetRoot(root);
    Load();
    ui_.title->Close();
    ASSERT_TRUE(ui_.mainGame->StartGame());
    ASSERT_TRUE(RunUntilShown("第一页"));
    // Held weakly, because a shared pointer here would keep the clip alive and the final check
    // could never pass.
    std::weak_ptr<engine::AudioClip> first = ui_.stage->Music->clip();
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(first.lock()->name, "长夜");
    ReadPast("第一页");
    ASSERT_TRUE(RunUntilShown("第二页"));
    EXPECT_EQ(ui_.stage->Music->clip()->name, "雨夜");
    EXPECT_TRUE(first.expired());
}

TEST_F(ScenarioUiTest, TheOpenTitleViewTakesTheTapsMeantForTheStory) {
    Load();
    ui_.mainGame->StartGame();
    ASSERT_TRUE(RunUntilShown("雨下了整整一夜"));
    runtime_->RunFrames(120);
    Tap(kWindow);
    runtime_->RunFrames(120);
    // The tap landed while the title was open, so even 120 frames later the story has not moved to
    // the second page.
    EXPECT_FALSE(Shows("午夜时分"));
    ui_.title->Close();
    TapUntilShown("午夜时分");
    // Keys turn pages as taps do.
    for (int i = 0; i < 4 && Shows("午夜时分"); ++i) {
        ui::Input::QueueKeyDown(ui::KeyCode::Space);
        ui::Input::QueueKeyUp(ui::KeyCode::Space);
        runtime_->RunFrames(2);
    }
    EXPECT_FALSE(Shows("午夜时分"));
}

TEST_F(ScenarioUiTest, HistoryListsTheReadPagesAndTheMenuSwitchesModes) {
    Load();
    ui_.title->Close();
    ui_.mainGame->Open();
    // Skip steps through read pages only, everything, and off (nothing playing yet to stop it).
    const SkipMode cycle[] = {SkipMode::ReadOnly, SkipMode::All, SkipMode::Off};
    for (SkipMode expected : cycle) {
        ASSERT_TRUE(Tap(ScenarioMenu::kSkip));
        EXPECT_EQ(player_->UiManager().skip(), expected);
    }
    ui_.mainGame->StartGame();
    ReadPast("雨下了整整一夜");
    ASSERT_TRUE(RunUntilShown("你终于来了"));
    ASSERT_TRUE(Tap(ScenarioMenu::kBacklog));
    EXPECT_TRUE(ui_.backlog->IsOpen());
    // One page has been read and the second is still showing; history already counts both.
    EXPECT_EQ(ui_.backlog->rowCount(), 2u);
    EXPECT_TRUE(Shows("【林警官】侦探，你终于来了。馆主死在了书房里。"));
    ASSERT_TRUE(Tap(BacklogView::kClose));
    EXPECT_FALSE(ui_.backlog->IsOpen());

    float before = player_->UiManager().textSpeed();
    ASSERT_TRUE(Tap(ScenarioMenu::kSpeed));
    EXPECT_NE(player_->UiManager().textSpeed(), before);
    ASSERT_TRUE(Tap(ScenarioMenu::kAuto));
    EXPECT_TRUE(player_->UiManager().autoMode());
    // Auto mode reads on by itself.
    ASSERT_TRUE(RunUntilShown("门是从里面反锁的", 1200));
    ASSERT_TRUE(Tap(ScenarioMenu::kAuto));
    EXPECT_FALSE(player_->UiManager().autoMode());
}

TEST_F(ScenarioUiTest, TheLoadingViewShowsWhileThePackLoads) {
    loader_->LoadCachedManifest({});
    EXPECT_TRUE(ui_.loading->IsActive());
    runtime_->Step();
    // Accepts either outcome, since the pack may finish loading within this first step.
    EXPECT_TRUE(Shows(ScenarioUi::kLoadingText) || !ui_.loading->IsActive());
    runtime_->RunFrames(2);
    EXPECT_FALSE(ui_.loading->IsActive());
    EXPECT_FALSE(Shows(ScenarioUi::kLoadingText));
}

}  // namespace
}  // namespace scenario
