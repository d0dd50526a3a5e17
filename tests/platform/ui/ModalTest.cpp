/*
 * Checks that an open modal takes over presses, keys and the back key from what lies below it.
 * SetUp builds a screen with a back button, a button in the middle and a key reader, plus a banner
 * on a much higher canvas. Tests open dialogs between the two and count which listeners fire. A
 * dialog closes by deactivating its dim, the object that carries the Modal, and input then reaches
 * the next layer down.
 */
#include "UiTestSupport.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Modal.h"

using engine::GameObject;

namespace {

class ModalTest : public uitest::UiTest {
protected:
    void SetUp() override {
        auto* screen = MakeCanvas("Screen");
        MakeImage("Background", screen, 0, 0, 640, 1136);
        auto* back = MakeButton("Back", screen, 20, 20, 120, 60, "返回");
        back->onClick.AddListener([this] { ++backs; });
        auto* under = MakeButton("Under", screen, 200, 500, 240, 80, "下面");
        under->onClick.AddListener([this] { ++underClicks; });
        screen->AddComponent<ui::BackAction>()->button = back;
        reader = screen->AddComponent<KeyReader>();

        // A strip drawn above everything, as a banner is.
        auto* banner = MakeButton("Banner", MakeCanvas("Banner", 31000), 0, 1036, 640, 100, "广告");
        banner->onClick.AddListener([this] { ++bannerClicks; });
    }

    // A dialog on its own canvas: a dim over the whole screen, a window with a "否" button.
    GameObject* OpenDialog(const std::string& name, int order) {
        auto* canvas = MakeCanvas(name, order);
        auto* dim = MakeRect("Dim", canvas, 0, 0, 640, 1136);
        dim->AddComponent<ui::Image>()->raycastTarget(false);  // a dim that does not catch presses
        auto* no = MakeButton("No", dim, 220, 600, 200, 80, "否");
        // Hiding the dim also hides the button, its child, and ends the modal.
        no->onClick.AddListener([dim] { dim->SetActive(false); });
        dim->AddComponent<ui::Modal>()->backButton = no;
        return dim;
    }

    // Queues a full press and release, so a following call counts as a new press.
    void Key(ui::KeyCode key) {
        ui::Input::QueueKeyDown(key);
        ui::Input::QueueKeyUp(key);
        runtime.Step();
        runtime.Step();
    }

    struct KeyReader : engine::Component {
        int spaces = 0;
        // Passing the component lets Keys::Down answer false when a modal shuts this reader out. A
        // true result adds 1.
        void Update() override { spaces += ui::Keys::Down(*this, ui::KeyCode::Space); }
    };

    KeyReader* reader = nullptr;
    int backs = 0, underClicks = 0, bannerClicks = 0;
};

TEST_F(ModalTest, AnOpenModalShutsOutPressesAndKeysBelowItButNotWhatIsDrawnAbove) {
    Tap(320, 540);
    ui::Input::QueueKeyDown(ui::KeyCode::Space);
    runtime.Step();
    EXPECT_EQ(underClicks, 1);
    EXPECT_EQ(reader->spaces, 1);

    GameObject* dialog = OpenDialog("Dialog", 100);
    // Space must be released first, or the press below would not be a new one and the unchanged
    // count would prove nothing.
    ui::Input::QueueKeyUp(ui::KeyCode::Space);
    runtime.Step();
    Tap(320, 540);  // on the control below, through a dim that lets presses pass
    ui::Input::QueueKeyDown(ui::KeyCode::Space);
    runtime.Step();
    EXPECT_EQ(underClicks, 1);
    EXPECT_EQ(reader->spaces, 1);
    EXPECT_EQ(ui::EventSystem::ClickTargetAt({320, 540}), nullptr);
    // Inside the banner's strip, above the dialog's order, so the modal does not block it.
    Tap(320, 1080);
    EXPECT_EQ(bannerClicks, 1);

    Tap(320, 640);  // its own button
    EXPECT_FALSE(dialog->activeSelf());
    Tap(320, 540);
    EXPECT_EQ(underClicks, 2);
}

TEST_F(ModalTest, BackClosesTheTopmostModalFirstThenDoesTheScreensBack) {
    GameObject* lower = OpenDialog("Lower", 100);
    GameObject* upper = OpenDialog("Upper", 200);
    // Order 200 is on top, so the first Escape closes that dialog alone. The screen's own back
    // action gets its turn on the third press, when both are gone.
    Key(ui::KeyCode::Escape);
    EXPECT_FALSE(upper->activeSelf());
    EXPECT_TRUE(lower->activeSelf());
    EXPECT_EQ(backs, 0);
    Key(ui::KeyCode::Escape);
    EXPECT_FALSE(lower->activeSelf());
    EXPECT_EQ(backs, 0);
    Key(ui::KeyCode::Escape);
    EXPECT_EQ(backs, 1);
}

TEST_F(ModalTest, BackOnAScreenWhoseBackControlCannotBeUsedDoesNothing) {
    auto* action = ui::BackAction::Top();
    ASSERT_NE(action, nullptr);
    // The back key goes through the button, so a button that cannot be pressed makes the key do
    // nothing too.
    action->button->interactable(false);
    Key(ui::KeyCode::Escape);
    EXPECT_EQ(backs, 0);
}

}  // namespace
