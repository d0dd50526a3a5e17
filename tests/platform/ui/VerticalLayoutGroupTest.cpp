/*
 * Checks where a vertical layout group puts its rows, by comparing world rectangles after
 * LayoutRebuilder::RebuildAll with figures worked out by hand. Build makes the list and its group,
 * and the tests then add rows, adjust settings and run the rebuild. The list starts at (100, 100),
 * so the expected figures include that offset as well as padding and spacing. The last test
 * repeats the build for a table of changes, each applied to a layout that has already settled.
 */
#include <functional>

#include "UiTestSupport.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/VerticalLayoutGroup.h"

using engine::GameObject;
using ui::RectTransform;
using ui::VerticalLayoutGroup;
using uitest::ExpectRect;

namespace {

class VerticalLayoutGroupTest : public uitest::UiTest {
protected:
    GameObject* list = nullptr;
    VerticalLayoutGroup* group = nullptr;

    void Build(float height = 500) {
        auto* canvas = MakeCanvas();
        list = MakeRect("List", canvas, 100, 100, 300, height);
        group = list->AddComponent<VerticalLayoutGroup>();
        // The order is left, right, top, bottom. Rows therefore start at x = 100 + 10 and y = 100
        // + 5, and are 300 - 10 - 20 = 270 wide at most. The height left for them is the list's
        // height less 20.
        group->padding({10, 20, 5, 15});
        group->spacing(4);
    }
    // Build must have run first, since it sets the list that becomes the parent. The position
    // given here does not matter for a row the group places.
    RectTransform* Row(const std::string& name, float w, float h) {
        return MakeRect(name, list, 0, 0, w, h)->GetComponent<RectTransform>();
    }
};

TEST_F(VerticalLayoutGroupTest, RowsStackFromTheTopInsideThePadding) {
    Build();
    // With neither expansion nor control of heights, the rows keep their own 40, 60 and 10.
    group->childForceExpandHeight(false);
    group->childControlHeight(false);
    auto* a = Row("A", 50, 40);
    auto* b = Row("B", 50, 60);
    // This row and the hidden one are 999 high, so counting either would push C far down and show
    // in the preferred height.
    auto* skipped = Row("Skipped", 50, 999);
    skipped->gameObject()->AddComponent<ui::LayoutElement>()->ignoreLayout(true);
    Row("Hidden", 50, 999)->gameObject()->SetActive(false);
    auto* c = Row("C", 50, 10);

    ui::LayoutRebuilder::RebuildAll();
    // Widths fill the padded width (controlled and forced by default).
    ExpectRect(a->GetWorldRect(), {110, 105, 270, 40});
    // B starts below A and one spacing: 105 + 40 + 4 = 149. C follows at 149 + 60 + 4 = 213.
    ExpectRect(b->GetWorldRect(), {110, 149, 270, 60});
    ExpectRect(c->GetWorldRect(), {110, 213, 270, 10});
    EXPECT_FLOAT_EQ(group->preferredHeight(), 5 + 40 + 4 + 60 + 4 + 10 + 15);
}

TEST_F(VerticalLayoutGroupTest, AlignmentPlacesTheStackAndTheRowsWhenThereIsRoomToSpare) {
    Build(200);
    group->childControlWidth(false);
    group->childForceExpandWidth(false);
    group->childControlHeight(false);
    group->childForceExpandHeight(false);
    group->childAlignment(ui::TextAnchor::MiddleCenter);
    auto* a = Row("A", 100, 50);
    auto* b = Row("B", 200, 50);
    ui::LayoutRebuilder::RebuildAll();
    // Space for rows: 270 x 180; the stack is 104 high, so 38 above it.
    ExpectRect(a->GetWorldRect(), {110 + 85, 105 + 38, 100, 50});
    // Each row is centred by its own width: (270 - 100) / 2 = 85 for A and (270 - 200) / 2 = 35
    // for B. B's top adds A's 50 and the spacing of 4.
    ExpectRect(b->GetWorldRect(), {110 + 35, 105 + 38 + 54, 200, 50});
}

TEST_F(VerticalLayoutGroupTest, ForcedExpansionSharesTheSpareHeight) {
    Build(200);
    auto* a = Row("A", 50, 20);
    auto* b = Row("B", 50, 40);
    // The preferred height of 60 counts in place of the 40 of B's rectangle.
    b->gameObject()->AddComponent<ui::LayoutElement>()->preferredHeight(60);
    ui::LayoutRebuilder::RebuildAll();
    // 180 available, 4 spacing, rows want 20 + 60: the 96 to spare go half to each.
    ExpectRect(a->GetWorldRect(), {110, 105, 270, 68});
    // B starts at 105 + 68 + 4 = 177 and is 60 + 48 = 108 high, so it ends at 285, just where the
    // bottom padding begins.
    ExpectRect(b->GetWorldRect(), {110, 177, 270, 108});
}

TEST_F(VerticalLayoutGroupTest, AFittedContentGrowsWithItsRowsAndInnerGroupsComeFirst) {
    // The list starts far too low for its rows, so its final height must come from the fitter.
    Build(10);
    group->childForceExpandHeight(false);
    list->AddComponent<ui::ContentSizeFitter>()->verticalFit(ui::FitMode::PreferredSize);
    // The section is 1 high until its own group and fitter size it to 30 + 30 = 60. The outer
    // group must use that new height in the same rebuild, or the row after it would sit too high.
    auto* section = MakeRect("Section", list, 0, 0, 300, 1);
    auto* inner = section->AddComponent<VerticalLayoutGroup>();
    inner->childForceExpandHeight(false);
    section->AddComponent<ui::ContentSizeFitter>()->verticalFit(ui::FitMode::PreferredSize);
    MakeRect("S1", section, 0, 0, 10, 30);
    MakeRect("S2", section, 0, 0, 10, 30);
    auto* after = Row("After", 50, 25);

    ui::LayoutRebuilder::RebuildAll();
    auto* srt = section->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(srt->GetWorldRect().height, 60);
    ExpectRect(after->GetWorldRect(), {110, 105 + 60 + 4, 270, 25});
    EXPECT_FLOAT_EQ(list->GetComponent<RectTransform>()->GetWorldRect().height, 5 + 60 + 4 + 25 + 15);
}

// The pass runs only after a change; every kind of change to what the stack reads must still
// reach it once the layout has settled.
TEST_F(VerticalLayoutGroupTest, ASettledStackFollowsEveryKindOfChange) {
    struct Case {
        const char* change;
        std::function<void(GameObject* a, GameObject* b)> apply;
        float bTop;  // B's top edge afterwards
    };
    // Settled: A (40) at 105, B (60) at 149.
    const Case cases[] = {
        {"A's preferred height",
         [](GameObject* a, GameObject*) {
             // B moves down by the added 40: 105 + 80 + 4 = 189.
             a->GetComponent<ui::LayoutElement>()->preferredHeight(80);
         },
         189},
        {"A hidden", [](GameObject* a, GameObject*) { a->SetActive(false); }, 105},
        {"A's element left out",
         [](GameObject* a, GameObject*) {
             a->GetComponent<ui::LayoutElement>()->ignoreLayout(true);
         },
         105},
        {"B moved first", [](GameObject*, GameObject* b) { b->transform()->SetAsFirstSibling(); },
         105},
        {"the spacing", [this](GameObject*, GameObject*) { group->spacing(10); }, 155},
        {"the padding",
         [this](GameObject*, GameObject*) {
             // The top padding grows from 5 to 25, so B moves from 149 to 169. The lambda reads
             // the group through the fixture when it is called, so it reaches the one Build made
             // for this case.
             group->padding({10, 20, 25, 15});
         },
         169},
        {"the list moved",
         [this](GameObject*, GameObject*) {
             list->GetComponent<RectTransform>()->anchoredPosition({100, 150});
         },
         199},
        {"a row added above",
         [this](GameObject*, GameObject* b) {
             auto* extra = Row("Extra", 50, 1)->gameObject();
             extra->AddComponent<ui::LayoutElement>()->preferredHeight(16);
             // A new row is added last, so it is moved to B's place, which puts it between A and
             // B: 105 + 40 + 4 + 16 + 4 = 169.
             extra->transform()->SetSiblingIndex(b->transform()->GetSiblingIndex());
         },
         169},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Build();
        group->childForceExpandHeight(false);
        // The rectangles are only 1 high, so the stack's heights of 40 and 60 come from the layout
        // elements that the cases change.
        auto* a = Row("A", 50, 1)->gameObject();
        a->AddComponent<ui::LayoutElement>()->preferredHeight(40);
        auto* b = Row("B", 50, 1)->gameObject();
        b->AddComponent<ui::LayoutElement>()->preferredHeight(60);
        ui::LayoutRebuilder::RebuildAll();
        // The second rebuild finds nothing changed, so the change below meets a settled layout,
        // not one still being built.
        ui::LayoutRebuilder::RebuildAll();
        ASSERT_FLOAT_EQ(b->GetComponent<RectTransform>()->GetWorldRect().y, 149);

        c.apply(a, b);
        ui::LayoutRebuilder::RebuildAll();
        EXPECT_FLOAT_EQ(b->GetComponent<RectTransform>()->GetWorldRect().y, c.bTop);
        // This destroys the whole canvas, and the frame lets that finish before the next case
        // builds. The list and group pointers must not be used again until Build has replaced
        // them.
        engine::Object::Destroy(list->ParentObject());
        runtime.Step();
    }
}

}  // namespace
