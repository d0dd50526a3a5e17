/*
 * Checks how a scroll view moves its content and keeps it within bounds. Build makes the view and
 * content and records value changes, and the tests then scroll by normalized position, by wheel or
 * by a direct offset. Results are read as the world position of the content's top edge, which is
 * 100 at the start and goes down as the view nears the end.
 */
#include "platform/ui/ScrollRect.h"

#include "UiTestSupport.h"

using engine::GameObject;
using ui::RectTransform;
using ui::ScrollRect;

namespace {

class ScrollRectTest : public uitest::UiTest {
protected:
    // A 300 x 400 view at (100, 100) over a 300 x 1000 content.
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<engine::Vector2> changes;

    // Must run first in a test, since the pointers are null until then. The default height leaves
    // 1000 - 400 = 600 to scroll.
    void Build(float contentHeight = 1000) {
        auto* canvas = MakeCanvas();
        auto* view = MakeImage("View", canvas, 100, 100, 300, 400)->gameObject();
        scroll = view->AddComponent<ScrollRect>();
        content = MakeRect("Content", view, 0, 0, 300, contentHeight)->GetComponent<RectTransform>();
        scroll->content(content);
        scroll->onValueChanged.AddListener([this](engine::Vector2 p) { changes.push_back(p); });
    }
    float ContentTop() const { return content->GetWorldRect().y; }
};

TEST_F(ScrollRectTest, VerticalPositionOneShowsTheTopAndZeroTheBottom) {
    Build();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    struct Case {
        float position, top;
    };
    // The top is 100 - (1 - position) * 600, so 0.5 gives -200. Positions outside 0..1 are
    // clamped, as -3 and 7 show.
    const Case cases[] = {{0, 100 - 600}, {0.5f, 100 - 300}, {1, 100}, {-3, 100 - 600}, {7, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        scroll->verticalNormalizedPosition(c.position);
        EXPECT_FLOAT_EQ(ContentTop(), c.top);
        EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), std::clamp(c.position, 0.0f, 1.0f));
    }
    EXPECT_FALSE(changes.empty());
}

TEST_F(ScrollRectTest, TheWheelScrollsAndTheContentStaysInsideTheView) {
    Build();
    scroll->scrollSensitivity(50);
    // The pointer is over the view, and the step delivers the queued event. At a sensitivity of
    // 50, -2 notches move the content by -100.
    auto wheel = [&](float notches) {
        ui::Input::QueueWheel(ui::Canvas::DesignToScreen({200, 200}), {0, notches});
        runtime.Step();
    };
    wheel(-2);  // towards the end
    EXPECT_FLOAT_EQ(ContentTop(), 0);
    wheel(1);
    EXPECT_FLOAT_EQ(ContentTop(), 50);
    wheel(5);
    EXPECT_FLOAT_EQ(ContentTop(), 100);  // already at the top
    wheel(-40);
    EXPECT_FLOAT_EQ(ContentTop(), -500);  // the content's bottom on the view's bottom
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    ASSERT_FALSE(changes.empty());
    EXPECT_FLOAT_EQ(changes.back().y, 0);
}

TEST_F(ScrollRectTest, AContentSmallerThanTheViewStaysAtTheTop) {
    Build(150);
    scroll->ScrollBy({0, -80});
    EXPECT_FLOAT_EQ(ContentTop(), 100);
    content->anchoredPosition({0, 60});  // strays; the next layout pass brings it back
    runtime.Step();
    EXPECT_FLOAT_EQ(ContentTop(), 100);
}

TEST_F(ScrollRectTest, OnlyTheEnabledAxesMove) {
    Build();
    // Wider than the view, so there is room to scroll sideways and the disabled axis alone keeps x
    // at 100.
    content->sizeDelta({900, 1000});
    scroll->horizontal(false);
    scroll->ScrollBy({-200, -200});
    EXPECT_FLOAT_EQ(content->GetWorldRect().x, 100);
    EXPECT_FLOAT_EQ(ContentTop(), -100);
}

TEST_F(ScrollRectTest, ScrollingUndoesTheScaleOfTheContentsParent) {
    Build();
    scroll->transform()->localScale = {0.5f, 0.5f, 1};
    // The view is now 150 x 200 at its pivot; one design unit of drag is two content units.
    float before = ContentTop();
    scroll->ScrollBy({0, -20});
    EXPECT_FLOAT_EQ(ContentTop(), before - 20);
    // The offset is in design units: -20 on screen is -20 / 0.5 = -40 in the content's own units.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, -40);
}

}  // namespace
