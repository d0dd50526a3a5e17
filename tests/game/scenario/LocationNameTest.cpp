/*
 * A place name appears only while its anchor, the location button, is active. Change hands over
 * the name: with the anchor up it is shown at once, otherwise it is kept and shown in a later
 * frame when the anchor comes up. Showing it activates the plate, sets the text and plays the
 * entrance from its start. Hide takes the plate down again. The tests build these parts by hand
 * around the story screen's real animator controller.
 */
#include <gtest/gtest.h>

#include "game/scenario/LocationName.h"
#include "game/scenario/StoryWidgets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"

namespace {

// The place name with the story screen's own animation; its anchor starts hidden.
class LocationNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        anchorParent = engine::GameObject::Create("Window");
        anchor = engine::GameObject::Create("Panel", anchorParent);
        anchor->SetActive(false);
        plate = engine::GameObject::Create("Plate");
        text = engine::GameObject::Create("Label", plate)->AddComponent<ui::Text>();
        animator = plate->AddComponent<ui::Animator>();
        animator->runtimeAnimatorController(StoryWidgets::LocationController());
        // Down from the start, so an active plate later can only come from the component.
        plate->SetActive(false);
        name = engine::GameObject::Create("LocationName")->AddComponent<LocationName>();
        name->LocationButton = anchor;
        name->NameTextObject = plate;
        name->animator = animator;
    }
    // States are compared by name hash on layer 0, so this tells which state is current but not
    // whether it has finished.
    bool PlayingLocation() const {
        return animator->GetCurrentAnimatorStateInfo(0).shortNameHash ==
               ui::Animator::StringToHash(LocationName::AnimationName);
    }

    engine::Runtime runtime;
    engine::GameObject* anchorParent = nullptr;
    engine::GameObject* anchor = nullptr;
    engine::GameObject* plate = nullptr;
    ui::Text* text = nullptr;
    ui::Animator* animator = nullptr;
    LocationName* name = nullptr;
};

}  // namespace

TEST_F(LocationNameTest, TheNameWaitsForItsAnchorThenPlaysInFromTheStart) {
    name->Change("洋馆大厅");
    // Ten frames with the anchor down: the name is held back, and even the text stays empty until
    // it can be shown.
    runtime.RunFrames(10);
    EXPECT_FALSE(plate->activeSelf());
    EXPECT_EQ(text->text(), "");

    // The anchor's own flag counts, even under a hidden parent.
    anchorParent->SetActive(false);
    anchor->SetActive(true);
    // A single frame is enough for the waiting name to notice the anchor.
    runtime.Step();
    EXPECT_TRUE(plate->activeSelf());
    EXPECT_EQ(text->text(), "洋馆大厅");
    EXPECT_TRUE(PlayingLocation());
    // A time near 0 shows that the frames spent waiting did not count towards the entrance.
    EXPECT_LT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f);
}

TEST_F(LocationNameTest, ANewNameRestartsTheEntranceAndHideTakesItDown) {
    anchor->SetActive(true);
    name->Change("洋馆大厅");
    // Run until the first entrance is past one full pass, so that a time of 0 after the next name
    // can only be a restart.
    runtime.RunFrames(60);
    ASSERT_TRUE(PlayingLocation());
    ASSERT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);

    name->Change("书房");
    // No frame has run since Change, so the text and the restart are both done inside the call.
    EXPECT_EQ(text->text(), "书房") << "the anchor is up, so at once";
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

    name->Hide();
    EXPECT_FALSE(plate->activeSelf());
    // The anchor is still up in these frames, so the plate would come back if Hide left the name
    // waiting.
    runtime.RunFrames(5);
    EXPECT_FALSE(plate->activeSelf()) << "stays down until the next name";
}
