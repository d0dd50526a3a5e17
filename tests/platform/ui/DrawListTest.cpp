/*
 * Checks the flat list of items that DrawList::Build makes from the tree of canvases and graphics.
 * The tests lay out a few named objects, build the list and compare names for order, then look at
 * the alpha, colour, clip and typed pointers of single items. The order runs from back to front:
 * canvases by sorting order, and within one a parent before its children. A second form of Build
 * also keeps items that would not be seen.
 */
#include "platform/ui/DrawList.h"

#include "UiTestSupport.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"

using engine::GameObject;
using ui::DrawItem;
using ui::DrawList;
using uitest::ExpectRect;

namespace {

class DrawListTest : public uitest::UiTest {
protected:
    // Reduces items to object names, so that one comparison checks both the order and that nothing
    // extra was drawn.
    static std::vector<std::string> Names(const std::vector<DrawItem>& items) {
        std::vector<std::string> out;
        for (const auto& i : items) out.push_back(i.graphic->name());
        return out;
    }
};

TEST_F(DrawListTest, CanvasesInSortingOrderThenDepthFirstInSiblingOrder) {
    auto* over = MakeCanvas("Over", 5);
    MakeImage("OverImage", over, 0, 0, 10, 10);
    auto* base = MakeCanvas("Base", 0);
    auto* panel = MakeImage("Panel", base, 0, 0, 100, 100)->gameObject();
    MakeImage("PanelChild", panel, 0, 0, 10, 10);
    auto* second = MakeImage("Second", base, 0, 0, 10, 10);

    EXPECT_EQ(Names(DrawList::Build()), (std::vector<std::string>{"Panel", "PanelChild", "Second", "OverImage"}));

    // Moving an object among its siblings shows in the next Build; Second now comes before Panel
    // and so lies beneath it.
    second->transform()->SetAsFirstSibling();
    EXPECT_EQ(Names(DrawList::Build()), (std::vector<std::string>{"Second", "Panel", "PanelChild", "OverImage"}));
}

TEST_F(DrawListTest, InactiveObjectsAndDisabledGraphicsAreNotDrawn) {
    auto* canvas = MakeCanvas();
    auto* hiddenPanel = MakeImage("HiddenPanel", canvas, 0, 0, 100, 100)->gameObject();
    // Active in itself, but left out because its parent is not.
    MakeImage("UnderHidden", hiddenPanel, 0, 0, 10, 10);
    hiddenPanel->SetActive(false);
    MakeImage("Disabled", canvas, 0, 0, 10, 10)->enabled(false);
    MakeImage("Shown", canvas, 0, 0, 10, 10);

    EXPECT_EQ(Names(DrawList::Build()), (std::vector<std::string>{"Shown"}));
}

TEST_F(DrawListTest, AlphaMultipliesColourAndEveryGroupAbove) {
    auto* canvas = MakeCanvas();
    auto* outer = MakeRect("Outer", canvas, 0, 0, 640, 1136);
    outer->AddComponent<ui::CanvasGroup>()->alpha(0.5f);
    auto* inner = MakeRect("Inner", outer, 0, 0, 640, 1136);
    inner->AddComponent<ui::CanvasGroup>()->alpha(0.5f);
    auto* tinted = MakeImage("Tinted", inner, 0, 0, 10, 10);
    tinted->color({1, 0, 0, 0.8f});
    auto* loose = MakeRect("Loose", inner, 0, 0, 640, 1136);
    // Cuts the chain of groups here, so the two halves above no longer count and Free keeps an
    // alpha of 1.
    loose->AddComponent<ui::CanvasGroup>()->ignoreParentGroups(true);
    MakeImage("Free", loose, 0, 0, 10, 10);
    auto* disabledGroup = MakeRect("DisabledGroup", canvas, 0, 0, 640, 1136);
    auto* g = disabledGroup->AddComponent<ui::CanvasGroup>();
    g->alpha(0);
    // A disabled group has no effect; otherwise its alpha of 0 would drop Unaffected from the
    // list.
    g->enabled(false);
    MakeImage("Unaffected", disabledGroup, 0, 0, 10, 10);

    auto items = DrawList::Build();
    ASSERT_EQ(Names(items), (std::vector<std::string>{"Tinted", "Free", "Unaffected"}));
    // The colour's 0.8 times the two groups' 0.5 each gives 0.2, and the item's colour carries the
    // same value in its alpha.
    EXPECT_FLOAT_EQ(items[0].alpha, 0.2f);
    EXPECT_EQ(items[0].color, (ui::Color{1, 0, 0, 0.2f}));
    EXPECT_FLOAT_EQ(items[1].alpha, 1.0f);
    EXPECT_FLOAT_EQ(items[2].alpha, 1.0f);
}

TEST_F(DrawListTest, TransparentGraphicsAreLeftOutUnlessHiddenOnesAreAskedFor) {
    auto* canvas = MakeCanvas();
    auto* group = MakeRect("Group", canvas, 0, 0, 640, 1136);
    group->AddComponent<ui::CanvasGroup>()->alpha(0);
    MakeImage("Guard", group, 0, 0, 640, 1136);

    EXPECT_TRUE(DrawList::Build().empty());
    std::vector<DrawItem> all;
    // The second argument asks for hidden items too; Guard then appears with the alpha of 0 that
    // kept it out before.
    DrawList::Build(all, true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].alpha, 0);
}

TEST_F(DrawListTest, ScrollViewPortsAndMasksClipWhatIsBelowThem) {
    auto* canvas = MakeCanvas();
    auto* view = MakeImage("View", canvas, 100, 100, 200, 300)->gameObject();
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    auto* viewport = MakeRect("Viewport", view, 10, 10, 180, 280);
    // Taller than its view port, so rows can lie outside it: RowBelow starts at 110 + 600 = 710,
    // while the view port ends at 110 + 280 = 390.
    auto* content = MakeRect("Content", viewport, 0, 0, 180, 1000);
    scroll->viewport(viewport->GetComponent<ui::RectTransform>());
    scroll->content(content->GetComponent<ui::RectTransform>());
    MakeImage("RowVisible", content, 0, 0, 180, 50);
    MakeImage("RowBelow", content, 0, 600, 180, 50);
    auto* masked = MakeRect("Masked", canvas, 400, 0, 100, 100);
    masked->AddComponent<ui::RectMask2D>();
    // Covers x 450 to 550 and y 50 to 150, of which the mask lets through only the part up to 500
    // and 100. Being partly visible keeps it in the list.
    MakeImage("HalfOut", masked, 50, 50, 100, 100);

    auto items = DrawList::Build();
    ASSERT_EQ(Names(items), (std::vector<std::string>{"View", "RowVisible", "HalfOut"}));
    ExpectRect(items[0].clip, ui::Canvas::DesignRect());  // the scroll view's own frame is not clipped
    // The clip is in design coordinates: the view's 100 plus the viewport's own offset of 10 gives
    // 110 on both axes.
    ExpectRect(items[1].clip, {110, 110, 180, 280});
    ExpectRect(items[2].clip, {400, 0, 100, 100});

    std::vector<DrawItem> all;
    DrawList::Build(all, true);
    // RowBelow comes back in its tree position, not at the end.
    EXPECT_EQ(Names(all), (std::vector<std::string>{"View", "RowVisible", "RowBelow", "HalfOut"}));
}

TEST_F(DrawListTest, ItemsCarryTheirGraphicAsItsOwnType) {
    auto* canvas = MakeCanvas();
    auto* image = MakeImage("Image", canvas, 0, 0, 10, 10);
    auto* raw = MakeRect("Raw", canvas, 0, 0, 10, 10)->AddComponent<ui::RawImage>();
    auto* text = MakeRect("Text", canvas, 0, 0, 10, 10)->AddComponent<ui::Text>();
    image->material(std::make_shared<ui::Material>("UI/Cutout"));

    auto items = DrawList::Build();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, ui::GraphicKind::Image);
    EXPECT_EQ(items[0].image, image);
    EXPECT_EQ(items[0].material->shaderName(), "UI/Cutout");
    EXPECT_EQ(items[1].rawImage, raw);
    // The pointer for another kind of graphic stays null, so a reader can tell a RawImage from an
    // Image without a cast.
    EXPECT_EQ(items[1].image, nullptr);
    EXPECT_EQ(items[2].text, text);
    EXPECT_EQ(items[2].canvas, canvas->GetComponent<ui::Canvas>());
}

}  // namespace
