#include "platform/ui/VerticalLayoutGroup.h"

#include "UiTestSupport.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutRebuilder.h"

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
        group->padding({10, 20, 5, 15});
        group->spacing(4);
    }
    RectTransform* Row(const std::string& name, float w, float h) {
        return MakeRect(name, list, 0, 0, w, h)->GetComponent<RectTransform>();
    }
};

TEST_F(VerticalLayoutGroupTest, RowsStackFromTheTopInsideThePadding) {
    Build();
    group->childForceExpandHeight(false);
    group->childControlHeight(false);
    auto* a = Row("A", 50, 40);
    auto* b = Row("B", 50, 60);
    auto* skipped = Row("Skipped", 50, 999);
    skipped->gameObject()->AddComponent<ui::LayoutElement>()->ignoreLayout(true);
    Row("Hidden", 50, 999)->gameObject()->SetActive(false);
    auto* c = Row("C", 50, 10);

    ui::LayoutRebuilder::RebuildAll();
    // Widths fill the padded width (controlled and forced by default).
    ExpectRect(a->GetWorldRect(), {110, 105, 270, 40});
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
    ExpectRect(b->GetWorldRect(), {110 + 35, 105 + 38 + 54, 200, 50});
}

TEST_F(VerticalLayoutGroupTest, ForcedExpansionSharesTheSpareHeight) {
    Build(200);
    auto* a = Row("A", 50, 20);
    auto* b = Row("B", 50, 40);
    b->gameObject()->AddComponent<ui::LayoutElement>()->preferredHeight(60);
    ui::LayoutRebuilder::RebuildAll();
    // 180 available, 4 spacing, rows want 20 + 60: the 96 to spare go half to each.
    ExpectRect(a->GetWorldRect(), {110, 105, 270, 68});
    ExpectRect(b->GetWorldRect(), {110, 177, 270, 108});
}

TEST_F(VerticalLayoutGroupTest, AFittedContentGrowsWithItsRowsAndInnerGroupsComeFirst) {
    Build(10);
    group->childForceExpandHeight(false);
    list->AddComponent<ui::ContentSizeFitter>()->verticalFit(ui::FitMode::PreferredSize);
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

}  // namespace
