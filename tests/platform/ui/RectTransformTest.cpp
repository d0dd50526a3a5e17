/*
 * Checks how anchors, pivot, offsets, scale and parents combine into a rectangle in design
 * coordinates. The canvas is 640 x 1136 with its origin at the top left and y growing downwards.
 * Most cases build a small tree, set layout values and compare the computed world rectangle, with
 * no frame stepped in between. Plain objects and nested canvases are covered as well, since they
 * take part in the same chain of placements.
 */
#include "platform/ui/RectTransform.h"

#include "UiTestSupport.h"

using engine::GameObject;
using engine::Vector2;
using ui::Rect;
using ui::RectTransform;
using uitest::ExpectRect;

namespace {

class RectTransformTest : public uitest::UiTest {};

// One row of layout input and its world rectangle. The size is the parent's size times the anchor
// span, plus sizeDelta. The pivot sits at anchoredPosition from the anchor point, which for
// stretched anchors is taken between them in proportion to the pivot.
struct PlacementCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;
};

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectangleInsideTheCanvas) {
    // In the last row the pivot lands on the canvas centre (320, 568). A quarter of the width lies
    // left of it and the full height above it, so the box starts at 320 - 25 = 295 and 568 - 40 =
    // 528.
    const PlacementCase cases[] = {
        {"centred, fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {270, 518, 100, 100}},
        {"top-left corner, pivot top-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {10, 20, 50, 60}},
        {"bottom-right corner, pivot bottom-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 60}, {580, 1066, 50, 60}},
        {"full stretch with 10 px insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 620, 1116}},
        {"top bar stretched across", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-20, 80}, {10, 30, 620, 80}},
        {"pivot off centre shifts the box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 1}, {0, 0}, {100, 40}, {295, 528, 100, 40}},
    };
    auto* canvas = MakeCanvas();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* go = GameObject::Create("w", canvas);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin(c.anchorMin);
        rt->anchorMax(c.anchorMax);
        rt->pivot(c.pivot);
        rt->anchoredPosition(c.anchoredPosition);
        rt->sizeDelta(c.sizeDelta);
        ExpectRect(rt->GetWorldRect(), c.expected);
        EXPECT_FLOAT_EQ(rt->rect().width, c.expected.width);
        // The local rectangle is measured from the pivot, so a pivot of 0.25 on a width of 100
        // starts at -25.
        EXPECT_FLOAT_EQ(rt->rect().x, -c.pivot.x * c.expected.width);
    }
}

TEST_F(RectTransformTest, ScaleAppliesAroundThePivotToTheWidgetAndItsChildren) {
    auto* canvas = MakeCanvas();
    auto* panel = MakeRect("Panel", canvas, 100, 100, 200, 200);
    auto* prt = panel->GetComponent<RectTransform>();
    prt->pivot({0.5f, 0.5f});
    prt->anchoredPosition({200, 200});  // centre at (200, 200): rectangle 100..300
    prt->localScale({2, 2, 1});
    auto* child = MakeRect("Child", panel, 0, 0, 50, 50);

    // The pivot at (200, 200) stays put and the distance of 100 to each side doubles, giving
    // 0..400. The child keeps its place in the panel's corner and doubles to 100.
    ExpectRect(prt->GetWorldRect(), {0, 0, 400, 400});
    ExpectRect(child->GetComponent<RectTransform>()->GetWorldRect(), {0, 0, 100, 100});
    // The unscaled size is what layout code reads.
    EXPECT_FLOAT_EQ(prt->rect().width, 200);
}

TEST_F(RectTransformTest, PlainObjectsFillTheirParentAndMoveByTheirLocalPosition) {
    auto* canvas = MakeCanvas();
    auto* panel = MakeRect("Panel", canvas, 40, 60, 200, 100);
    auto* holder = GameObject::Create("Holder", panel);  // no RectTransform
    holder->transform()->localPosition = {5, 7, 0};
    auto* inner = MakeRect("Inner", holder, 10, 10, 20, 20);

    // The holder takes the panel's 200 x 100 size, shifted by its local position: 40 + 5 = 45 and
    // 60 + 7 = 67. The inner rectangle adds its own 10 to both.
    ExpectRect(RectTransform::PlacementOf(*holder).world(), {45, 67, 200, 100});
    ExpectRect(inner->GetComponent<RectTransform>()->GetWorldRect(), {55, 77, 20, 20});
}

TEST_F(RectTransformTest, ARootCanvasSpansTheDesignAreaWhereverItHangs) {
    auto* holder = GameObject::Create("LMWebviewInformation");
    // An offset that would show up in the result if the root canvas followed its parent.
    holder->transform()->localPosition = {300, 300, 0};
    auto* canvas = GameObject::Create("Panel", holder);
    auto* crt = canvas->AddComponent<RectTransform>();
    crt->SetFixed({0, 0}, {10, 10});  // ignored: a root canvas is the design area
    canvas->AddComponent<ui::Canvas>();
    auto* nested = GameObject::Create("Nested", canvas);
    nested->AddComponent<RectTransform>()->SetFixed({0, 0}, {100, 50});
    nested->AddComponent<ui::Canvas>();  // laid out as part of the outer one

    ExpectRect(crt->GetWorldRect(), ui::Canvas::DesignRect());
    ExpectRect(nested->GetComponent<RectTransform>()->GetWorldRect(), {0, 0, 100, 50});
    EXPECT_FALSE(nested->GetComponent<ui::Canvas>()->isRootCanvas());
    EXPECT_EQ(nested->GetComponent<ui::Canvas>()->rootCanvas(), canvas->GetComponent<ui::Canvas>());
}

TEST_F(RectTransformTest, SettingASizeAlongAnAxisKeepsTheAnchors) {
    auto* canvas = MakeCanvas();
    auto* panel = MakeRect("Panel", canvas, 0, 0, 400, 300);
    auto* go = GameObject::Create("Bar", panel);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin({0, 0});
    rt->anchorMax({1, 0});
    rt->pivot({0, 0});
    rt->sizeDelta({0, 10});

    rt->SetSizeWithCurrentAnchors(ui::Axis::Horizontal, 100);
    rt->SetSizeWithCurrentAnchors(ui::Axis::Vertical, 40);
    // The anchors already span the panel's 400, so a width of 100 needs a sizeDelta of 100 - 400 =
    // -300. Vertically they span nothing, and the delta is the height itself.
    EXPECT_FLOAT_EQ(rt->sizeDelta().x, -300);
    ExpectRect(rt->GetWorldRect(), {0, 0, 100, 40});
    EXPECT_EQ(rt->anchorMax().x, 1);
}

}  // namespace
