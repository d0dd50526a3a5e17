/*
 * The credits are loaded additively over a story scene and followed on a frame count, 60 frames to
 * the second. One test walks the whole roll: the cards give way to each other, then the title
 * replaces both the credits and the story. Another checks that the credits keep Back and presses
 * from the story below them. The last checks that a press counts once the final card is in and has
 * no effect earlier. The waits are worked out from EndRollScene::kRollSeconds, so they follow a
 * change of the roll's length.
 */
#include <gtest/gtest.h>

#include "game/scenario/EndRollScene.h"
#include "game/scenes/SpineContent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Input.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RectTransform.h"

using engine::SceneManager;

namespace {
// Looks the card up by name at each call, so it may be used only while the credits scene is
// loaded.
float CardAlpha(const char* card) {
    return engine::GameObject::Find(card)->GetComponent<ui::CanvasGroup>()->alpha();
}
}  // namespace

TEST(EndRollSceneTest, CardsShowOneAtATimeOverTheStoryThenTheTitleFollows) {
    engine::Runtime runtime;
    EndRollScene::Register();
    SceneManager::RegisterScene("ers-story", [](engine::Scene&) { game::AddFader(0); });
    SceneManager::RegisterScene("title", [](engine::Scene&) { game::AddFader(0); });
    SceneManager::LoadScene("ers-story");
    runtime.Step();
    SceneManager::LoadScene(EndRollScene::kName, engine::LoadSceneMode::Additive);
    runtime.Step();

    runtime.RunFrames(90);
    EXPECT_GT(CardAlpha("Card0"), 0.9f) << "the first card shows";
    EXPECT_EQ(CardAlpha("Card1"), 0.0f) << "alone";
    // Half the roll in frames; for a roll of 40 s, say, it would be 40 * 60 / 2 = 1200.
    const int halfRoll = static_cast<int>(EndRollScene::kRollSeconds * 60 / 2);
    runtime.RunFrames(halfRoll);
    EXPECT_EQ(CardAlpha("Card0"), 0.0f) << "and gives way to the next ones";
    EXPECT_NE(SceneManager::GetSceneByName("ers-story"), nullptr) << "over the story, which stays";

    // With the 90 frames and the half roll already run, this brings the total to 2 * halfRoll + 6.
    // The title must still be absent, because the cover comes first.
    runtime.RunFrames(halfRoll - 90 + 6);  // the roll's end and the next poll
    EXPECT_EQ(SceneManager::GetSceneByName("title"), nullptr);
    runtime.RunFrames(80);  // the 1.5 s cover
    EXPECT_NE(SceneManager::GetSceneByName("title"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName(EndRollScene::kName), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("ers-story"), nullptr);
}

TEST(EndRollSceneTest, TheStoryBelowTakesNoBackOrPressWhileTheNamesRoll) {
    engine::Runtime runtime;
    EndRollScene::Register();
    // The scene's builder captures these locals by reference, so they must be declared before the
    // scene is loaded and live as long as the test uses it.
    bool storyWentBack = false;
    engine::GameObject* storyButton = nullptr;
    SceneManager::RegisterScene("ers-story-back", [&](engine::Scene&) {
        storyButton = engine::GameObject::Create("StoryTitleButton");
        storyButton->AddComponent<ui::BackAction>()->action = [&] { storyWentBack = true; };
    });
    SceneManager::LoadScene("ers-story-back");
    runtime.Step();
    // The button can be reached before the credits load, which makes the credits the cause of the
    // refusal below.
    ASSERT_TRUE(ui::Modal::Reaches(*storyButton));
    SceneManager::LoadScene(EndRollScene::kName, engine::LoadSceneMode::Additive);
    runtime.Step();

    EXPECT_FALSE(ui::Modal::Reaches(*storyButton));
    // The call returns true because something took Back, and the flag below shows that it was not
    // the story's action.
    EXPECT_TRUE(ui::DispatchBack()) << "the credits take Back";
    EXPECT_FALSE(storyWentBack);
    EXPECT_NE(SceneManager::GetSceneByName(EndRollScene::kName), nullptr) << "and keep rolling";
}

// A press goes on to the title only once the last card is in: then at once, with the standard
// half-second fades, rather than at the end of the roll.
TEST(EndRollSceneTest, APressOnTheLastCardGoesToTheTitleWithoutWaitingForTheRoll) {
    engine::Runtime runtime;
    EndRollScene::Register();
    SceneManager::RegisterScene("ers-story-next", [](engine::Scene&) { game::AddFader(0); });
    SceneManager::RegisterScene("title", [](engine::Scene&) { game::AddFader(0); });
    SceneManager::LoadScene("ers-story-next");
    runtime.Step();
    SceneManager::LoadScene(EndRollScene::kName, engine::LoadSceneMode::Additive);
    runtime.Step();
    // Down and up at the same point make one full press; the two frames let the queued events be
    // handled.
    auto press = [&runtime] {
        ui::Input::QueueMouseDown({320, 300});
        ui::Input::QueueMouseUp({320, 300});
        runtime.RunFrames(2);
    };
    // Covers both ways for the hint to be away: no object of that name, or one that is inactive.
    auto hintShown = [] {
        auto* next = engine::GameObject::Find("Next");
        return next && next->activeInHierarchy();
    };

    // Ten seconds in, the last card is not up yet, so the press that follows falls into the part
    // where presses do not count.
    runtime.RunFrames(60 * 10);
    EXPECT_FALSE(hintShown());
    press();
    runtime.RunFrames(60);
    EXPECT_EQ(SceneManager::GetSceneByName("title"), nullptr) << "the names roll on";

    // The last card is fully in 0.8 s after its slice of the roll begins.
    const float lastCardIn = EndRollScene::kRollSeconds * 7 / 8 + 0.8f;
    // So far 600 + 2 + 60 = 662 frames have run, about 11 s, so those are taken off the target
    // time. Cards 0 to 7 share the roll in eighths, and the last slice begins at 7/8: for a roll
    // of 40 s that is 35 s, plus 0.8 s, less 11 s, leaving about 24.8 s. Two frames are added as
    // margin.
    runtime.RunFrames(static_cast<int>((lastCardIn - 11) * 60) + 2);
    ASSERT_TRUE(hintShown());
    ASSERT_GT(CardAlpha("Card7"), 0.9f);
    press();
    // One second for the two half-second fades, plus two frames; the roll itself would still have
    // most of its last slice to go.
    runtime.RunFrames(62);
    EXPECT_NE(SceneManager::GetSceneByName("title"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName(EndRollScene::kName), nullptr);
}
