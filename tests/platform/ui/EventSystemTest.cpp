/*
 * Checks the path of a press from queued input to the handler that receives it. A tap is given in
 * design units, the topmost raycast target under the point is found, and the nearest handler at or
 * above that object in the tree gets the click. Groups, sibling order, sorting order and clipping
 * change what is hit, while drags and releases elsewhere cancel the click. Most tests count clicks
 * by button name in the fixture's map, which keeps its counts between taps until a test clears it.
 */
#include "platform/ui/EventSystem.h"

#include <map>

#include "UiTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ScrollRect.h"

using engine::GameObject;
using ui::Button;

namespace {

class ClickCounter : public engine::Component, public ui::IPointerClickHandler {
public:
    int clicks = 0;
    ui::PointerEventData last;
    void OnPointerClick(const ui::PointerEventData& e) override {
        ++clicks;
        // Keeps a copy of the event, so the test can inspect it after the dispatch is over.
        last = e;
    }
};

class Thrower : public engine::Component, public ui::IPointerClickHandler {
public:
    // Stands for a broken handler placed ahead of a working one on the same object.
    void OnPointerClick(const ui::PointerEventData&) override { throw std::runtime_error("handler broke"); }
};

class EventSystemTest : public uitest::UiTest {
protected:
    std::map<std::string, int> clicks;

    Button* Counted(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
        Button* b = MakeButton(name, parent, x, y, w, h, name);
        // The name is captured by value because the listener runs long after this call has
        // returned.
        b->onClick.AddListener([this, name] { ++clicks[name]; });
        return b;
    }
};

TEST_F(EventSystemTest, AClickReachesTheButtonUnderThePoint) {
    auto* canvas = MakeCanvas();
    Counted("Left", canvas, 0, 0, 100, 50);
    Counted("Right", canvas, 100, 0, 100, 50);
    struct Case {
        float x, y;
        const char* hit;  // nullptr: nothing
    };
    // Left and top edges belong to a button, right and bottom edges do not: x = 100 hits Right,
    // 99.5 still hits Left, and y = 50 misses both.
    const Case cases[] = {{50, 25, "Left"}, {150, 25, "Right"}, {100, 10, "Right"}, {99.5f, 10, "Left"},
                          {250, 25, nullptr}, {50, 50, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        clicks.clear();
        Tap(c.x, c.y);
        if (c.hit) {
            // Comparing the whole map also proves that no other button was clicked.
            EXPECT_EQ(clicks, (std::map<std::string, int>{{c.hit, 1}}));
        } else {
            EXPECT_TRUE(clicks.empty());
        }
    }
}

TEST_F(EventSystemTest, TheLaterSiblingIsOnTopAndTheHigherCanvasAboveAll) {
    auto* canvas = MakeCanvas("Canvas", 0);
    Button* under = Counted("Under", canvas, 0, 0, 200, 200);
    Counted("Over", canvas, 50, 50, 200, 200);
    Tap(100, 100);
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"Over", 1}}));

    // The last sibling is drawn last and so lies on top, which turns the result of the same tap
    // around.
    under->transform()->SetAsLastSibling();
    Tap(100, 100);
    EXPECT_EQ(clicks["Under"], 1);

    auto* popup = MakeCanvas("Popup", 1);
    Counted("Popup", popup, 0, 0, 640, 1136);
    // Created before Popup's canvas but on a lower sorting order: still below.
    Tap(100, 100);
    EXPECT_EQ(clicks["Popup"], 1);
    // Still the count from the earlier tap: the popup took this press and did not pass it on.
    EXPECT_EQ(clicks["Under"], 1);
}

TEST_F(EventSystemTest, GroupsThatDoNotBlockAndGraphicsThatAreNoTargetsLetPressesThrough) {
    auto* canvas = MakeCanvas();
    Counted("Back", canvas, 0, 0, 200, 200);
    auto* overlay = MakeRect("Overlay", canvas, 0, 0, 640, 1136);
    auto* group = overlay->AddComponent<ui::CanvasGroup>();
    Counted("Front", overlay, 0, 0, 200, 200);

    // Set on the group, it takes the whole subtree out of hit testing, so Front no longer hides
    // Back.
    group->blocksRaycasts(false);
    Tap(100, 100);
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"Back", 1}}));

    group->blocksRaycasts(true);
    Tap(100, 100);
    EXPECT_EQ(clicks["Front"], 1);

    clicks.clear();
    // Created last, so it lies over both buttons and would catch each tap if it were a target.
    auto* glass = MakeImage("Glass", canvas, 0, 0, 640, 1136);
    glass->raycastTarget(false);
    glass->color({1, 1, 1, 1});
    Tap(100, 100);
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"Front", 1}}));

    // A transparent graphic that is a target still catches the press.
    glass->raycastTarget(true);
    glass->color({1, 1, 1, 0});
    Tap(100, 100);
    // The count is unchanged from the tap before: Glass was hit, and with no handler on it or
    // above it the click ended there.
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"Front", 1}}));
}

TEST_F(EventSystemTest, AButtonThatCannotBeUsedDoesNothingAndShieldsWhatLiesBehind) {
    auto* canvas = MakeCanvas();
    Counted("Back", canvas, 0, 0, 200, 200);
    Button* front = Counted("Front", canvas, 0, 0, 200, 200);

    // The button remains a raycast target, so the press stops at it and does not fall through to
    // Back.
    front->interactable(false);
    Tap(100, 100);
    EXPECT_TRUE(clicks.empty());

    front->interactable(true);
    auto* group = front->gameObject()->AddComponent<ui::CanvasGroup>();
    // A group that is not interactable has the same effect as switching off the button itself.
    group->interactable(false);
    Tap(100, 100);
    EXPECT_TRUE(clicks.empty());

    group->interactable(true);
    Tap(100, 100);
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"Front", 1}}));

    // An inactive button is not there at all.
    front->gameObject()->SetActive(false);
    Tap(100, 100);
    EXPECT_EQ(clicks["Back"], 1);
}

TEST_F(EventSystemTest, TheClickGoesToTheNearestHandlerAboveTheHitGraphic) {
    auto* canvas = MakeCanvas();
    auto* row = MakeImage("Row", canvas, 0, 0, 300, 100)->gameObject();
    auto* counter = row->AddComponent<ClickCounter>();
    Counted("Inner", row, 0, 0, 100, 100);
    // Reaches from x 150 to 250, clear of Inner, so the tap at 200 hits a graphic that has no
    // handler of its own.
    auto* label = MakeRect("Label", row, 150, 0, 100, 100)->AddComponent<ui::Text>();
    label->text("no handler here");

    Tap(50, 50);  // the caption text of Inner is hit; Inner takes it, Row does not
    EXPECT_EQ(clicks["Inner"], 1);
    EXPECT_EQ(counter->clicks, 0);

    Tap(200, 40);
    EXPECT_EQ(counter->clicks, 1);
    // The event names both ends of the search: the object whose handler took the click and the
    // graphic that was really hit.
    EXPECT_EQ(counter->last.pointerPress, row);
    EXPECT_EQ(counter->last.hitGraphic, label);
    EXPECT_NEAR(counter->last.position.x, 200, 1e-3f);
}

TEST_F(EventSystemTest, PressAndReleaseMustLandOnTheSameHandler) {
    auto* canvas = MakeCanvas();
    Counted("A", canvas, 0, 0, 100, 100);
    Counted("B", canvas, 200, 0, 100, 100);
    // Down lands on A and up on B, so neither button has both halves of a click.
    ui::Input::QueueMouseDown(ui::Canvas::DesignToScreen({50, 50}));
    ui::Input::QueueMouseUp(ui::Canvas::DesignToScreen({250, 50}));
    runtime.RunFrames(2);
    EXPECT_TRUE(clicks.empty());

    // A finger works like the mouse.
    ui::Input::QueueTouchDown(0, ui::Canvas::DesignToScreen({250, 50}));
    ui::Input::QueueTouchUp(0, ui::Canvas::DesignToScreen({250, 50}));
    runtime.RunFrames(2);
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"B", 1}}));
}

TEST_F(EventSystemTest, DraggingAScrollViewScrollsItAndClicksNothing) {
    auto* canvas = MakeCanvas();
    auto* view = MakeImage("View", canvas, 0, 100, 300, 300)->gameObject();
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    auto* content = MakeRect("Content", view, 0, 0, 300, 900);
    scroll->content(content->GetComponent<ui::RectTransform>());
    scroll->horizontal(false);
    Counted("Row", content, 0, 0, 300, 100);
    Counted("Row2", content, 0, 200, 300, 100);

    auto at = [](float x, float y) { return ui::Canvas::DesignToScreen({x, y}); };
    // Starts on Row2, which spans y 300 to 400 before scrolling, so a missed drag would show up as
    // a click.
    ui::Input::QueueMouseDown(at(150, 350));
    runtime.Step();
    ui::Input::QueueMouseMove(at(150, 345));  // within the threshold: still a press
    runtime.Step();
    ui::Input::QueueMouseMove(at(150, 320));  // drag begins here
    runtime.Step();
    ui::Input::QueueMouseMove(at(150, 200));
    ui::Input::QueueMouseUp(at(150, 150));
    runtime.RunFrames(2);

    EXPECT_TRUE(clicks.empty());
    // Movement counts from where the drag began, not from the press: 150 - 320 = -170, so the
    // content goes from 100 to -70. The last 50 of it come from the release position.
    EXPECT_FLOAT_EQ(content->GetComponent<ui::RectTransform>()->GetWorldRect().y, 100 - 170);

    // Row now spans y -70..30, above the view port: clipped away, it cannot be hit there.
    Tap(50, 10);
    EXPECT_TRUE(clicks.empty());
    Tap(50, 150);  // Row2 moved up to 130..230
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"Row2", 1}}));
}

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedAndTheOthersOnTheObjectStillRun) {
    auto* canvas = MakeCanvas();
    auto* target = MakeImage("Target", canvas, 0, 0, 100, 100)->gameObject();
    // Added before the counter, so a count of one means the object's remaining handlers ran after
    // the exception.
    target->AddComponent<Thrower>();
    auto* counter = target->AddComponent<ClickCounter>();
    engine::LogCapture log;
    Tap(50, 50);
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_TRUE(log.Contains("handler broke"));
}

TEST_F(EventSystemTest, RaycastListsTargetsTopMostFirst) {
    auto* canvas = MakeCanvas();
    auto* a = MakeImage("A", canvas, 0, 0, 100, 100);
    auto* b = MakeImage("B", canvas, 0, 0, 100, 100);
    auto hits = ui::EventSystem::RaycastAll({10, 10});
    ASSERT_EQ(hits.size(), 2u);
    // The later sibling comes first, because the list starts with what lies on top.
    EXPECT_EQ(hits[0].graphic, b);
    EXPECT_EQ(hits[1].graphic, a);
    // A point with no target under it gives an empty result, not an error.
    EXPECT_EQ(ui::EventSystem::Raycast({500, 500}).graphic, nullptr);
}

}  // namespace
