/*
 * Follows queued input through the frames that consume it. Tests queue raw events, step the
 * runtime, and then read either the static Input state or the log that a polling component wrote
 * during its updates. The queue decides how many events one frame may take, so the expected logs
 * depend on the exact queuing order. Input state is shared by the whole process, which is why the
 * last test checks that installing a second runtime clears it.
 */
#include "platform/ui/Input.h"

#include "UiTestSupport.h"
#include "platform/ui/UiRuntime.h"

using ui::Input;
using ui::KeyCode;
using ui::TouchPhase;

namespace {

// What a polling component saw in each Update.
class Poller : public engine::Component {
public:
    // One entry per Update, an empty string when nothing was seen, so the index is the frame
    // number.
    std::vector<std::string> seen;
    void Update() override {
        std::string s;
        if (Input::GetMouseButtonDown(0)) s += "down ";
        if (Input::GetMouseButton(0)) s += "held ";
        if (Input::GetMouseButtonUp(0)) s += "up ";
        if (Input::GetKeyDown(KeyCode::Space)) s += "space ";
        if (Input::GetKeyDown(KeyCode::Escape)) s += "escape ";
        seen.push_back(s);
    }
};

class InputTest : public uitest::UiTest {
protected:
    // Made before the test body runs, so its log starts with the first frame a test steps.
    Poller* poller = engine::GameObject::Create("Poller")->AddComponent<Poller>();
};

TEST_F(InputTest, EdgesHoldForOneFrameAndASecondPressWaitsForTheNext) {
    Input::QueueKeyDown(KeyCode::Space);
    Input::QueueMouseDown({10, 10});
    Input::QueueMouseUp({10, 10});
    Input::QueueMouseDown({10, 10});  // a second press: this and what follows wait a frame
    Input::QueueMouseUp({10, 10});
    Input::QueueKeyUp(KeyCode::Space);
    runtime.RunFrames(3);
    // The first frame has "down up" without "held" because the button is already released when
    // Update reads it.
    EXPECT_EQ(poller->seen, (std::vector<std::string>{"down up space ", "down up ", ""}));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST_F(InputTest, AHeldButtonReadsHeldUntilReleased) {
    Input::QueueMouseDown({10, 10});
    runtime.RunFrames(2);
    Input::QueueMouseUp({10, 10});
    Input::QueueKeyDown(KeyCode::Escape);
    Input::QueueKeyUp(KeyCode::Escape);
    // A second press of the same key waits for the fourth frame, while the release and the first
    // press share the third. Escape then stays held, but the log records key-down edges, so the
    // last two entries are empty.
    Input::QueueKeyDown(KeyCode::Escape);
    runtime.RunFrames(4);
    EXPECT_EQ(poller->seen, (std::vector<std::string>{"down held ", "held ", "up escape ", "escape ", "", ""}));
    EXPECT_EQ(Input::queuedCount(), 0u);
}

TEST_F(InputTest, AFingersTapTakesTwoFrames) {
    Input::QueueTouchDown(0, {10, 10});
    // A touch reports one phase at a time, so Began and Ended need separate frames, unlike a mouse
    // press and release.
    Input::QueueTouchUp(0, {10, 10});
    runtime.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    runtime.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(poller->seen, (std::vector<std::string>{"down held ", "up "}));
}

TEST_F(InputTest, PositionsAreReadInDesignCoordinates) {
    ui::Screen::SetResolution(1280, 1136 * 2);  // scale 2, bars of 0 and 0
    Input::QueueMouseMove({640, 1136});
    runtime.Step();
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 320);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 568);

    // The height gives the smaller scale, 2048 / 1136 or about 1.8, so the design area is about
    // 1154 pixels wide and 382 are left for the bars.
    ui::Screen::SetResolution(1536, 2048);  // bars left and right
    Input::QueueMouseMove(ui::Canvas::DesignToScreen({0, 0}));
    runtime.Step();
    EXPECT_NEAR(Input::mousePosition().x, 0, 1e-3f);
}

TEST_F(InputTest, TouchesHavePhasesAndTheFirstFingerDrivesTheMouse) {
    // Finger ids are not indexes: finger 3 is read as touch 0 and finger 5 as touch 1.
    Input::QueueTouchDown(3, {100, 200});
    Input::QueueTouchDown(5, {300, 400});
    runtime.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 5);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 100);

    Input::QueueTouchMove(3, {110, 200});
    runtime.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 10);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));

    Input::QueueTouchUp(5, {300, 400});  // not the primary finger: the mouse stays down
    runtime.Step();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButton(0));
    Input::QueueTouchUp(3, {110, 200});
    runtime.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // An ended touch is still listed in the frame that reports it and is dropped in the next.
    runtime.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, ANewRuntimeStartsWithNothingHeldOrQueued) {
    Input::QueueMouseDown({10, 10});
    runtime.Step();
    // Left unstepped on purpose, so there is both a held button and a queued key to clear.
    Input::QueueKeyDown(KeyCode::Return);
    {
        engine::Runtime other;
        ui::UiRuntime::Install(other);
        EXPECT_FALSE(Input::GetMouseButton(0));
        EXPECT_EQ(Input::queuedCount(), 0u);
        other.Step();
        EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    }
}

}  // namespace
