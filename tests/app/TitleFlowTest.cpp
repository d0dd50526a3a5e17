#include <gtest/gtest.h>

#include "game/TitleFlow.h"
#include "game/state/Storage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "support/SourceTree.h"

namespace {

// "开始游戏" plays the intro into the tutorial only for a player who has finished nothing yet;
// anything the record shows done means the player has met the story.
TEST(TitleFlowTest, FirstPlayIsARecordWithNothingDone) {
    struct Case {
        const char* what;
        bool tutorial, completed, deadEnd, firstPlay;
    };
    const Case cases[] = {
        {"a fresh record", false, false, false, true},
        {"the tutorial finished", true, false, false, false},
        {"a chapter completed", false, true, false, false},
        {"a dead end reached", false, false, true, false},
    };
    for (const Case& c : cases) {
        Storage storage;
        storage.TutorialUnlock = c.tutorial;
        storage.ProgressDataList.emplace_back(0, "序章", "雨夜的来客", true, false, false, "",
                                              "0开始");
        storage.ProgressDataList.emplace_back(1, "第一章", "反锁的书房", c.completed || c.deadEnd,
                                              c.completed, c.deadEnd, "", "1开始");
        EXPECT_EQ(game::IsFirstPlay(storage), c.firstPlay) << c.what;
    }
}

// The logo is as large as the screen; once its time is up it is not hidden but gone, so that its
// picture is not kept for the rest of the run.
TEST(TitleFlowTest, TheLogoIsGoneOnceItsTimeIsUp) {
    engine::Runtime runtime;
    engine::Ref<engine::GameObject> logo(game::AddLogoScreen());
    runtime.RunFrames(static_cast<int>(game::kLogoSeconds * 60) - 10);
    ASSERT_TRUE(logo);
    EXPECT_TRUE(logo->activeSelf());
    runtime.RunFrames(20);
    EXPECT_FALSE(logo);
}

// Skipped by a tap, the logo lets go of its picture there and then: the frame that closes it
// decodes the title's picture in its place, and must not hold both.
TEST(TitleFlowTest, ATapOnTheLogoLetsGoOfItsPictureAtOnce) {
    const auto previous = engine::Resources::AssetRoot();
    engine::Resources::SetAssetRoot(testsupport::SourceDir() / "assets");
    engine::Runtime runtime;
    auto* logo = game::AddLogoScreen();
    std::weak_ptr<engine::Texture2D> picture;
    for (ui::Image* image : logo->GetComponentsInChildren<ui::Image>())
        if (image->sprite()) picture = image->sprite()->texture();
    ASSERT_FALSE(picture.expired());
    runtime.Step();
    logo->GetComponentInChildren<ui::Button>()->onClick.Invoke();
    EXPECT_TRUE(picture.expired());
    runtime.Step();
    engine::Resources::SetAssetRoot(previous);
}

}  // namespace
