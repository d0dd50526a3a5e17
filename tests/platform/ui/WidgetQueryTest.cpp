/*
 * Checks what WidgetQuery reports about the widgets on screen: the texts a player could read, the
 * controls and whether a press would reach them, and faults in the layout. The tests build small
 * canvases at exact rectangles and compare the lists that come back. Clicks requested through the
 * query take effect in later frames, so the tests run some frames before counting them. A second
 * fixture covers the layout check, where positions, overlaps and drawing order decide the result.
 */
#include "UiTestSupport.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/WidgetQuery.h"

using engine::GameObject;
using ui::WidgetQuery;

namespace {

class WidgetQueryTest : public uitest::UiTest {
protected:
    // Members are initialized after the base fixture, so the runtime already exists when this
    // canvas is created.
    GameObject* canvas = MakeCanvas();

    ui::Text* Label(const std::string& name, GameObject* parent, float x, float y, const std::string& text) {
        auto* t = MakeRect(name, parent, x, y, 200, 40)->AddComponent<ui::Text>();
        t->text(text);
        return t;
    }
    // Joining path and text lets one comparison check both, along with the order of the list.
    static std::vector<std::string> Paths(const std::vector<ui::VisibleText>& texts) {
        std::vector<std::string> out;
        for (const auto& t : texts) out.push_back(t.path + "=" + t.text);
        return out;
    }
};

TEST_F(WidgetQueryTest, VisibleTextsAreThoseAPlayerCouldRead) {
    auto* panel = MakeRect("Panel", canvas, 0, 0, 640, 1136);
    Label("Label", panel, 10, 10, "要结束正在进行的章节，\n返回标题界面吗？");
    Label("Empty", panel, 10, 60, "");
    Label("Inactive", panel, 10, 110, "gone")->gameObject()->SetActive(false);
    Label("Disabled", panel, 10, 160, "off")->enabled(false);
    // The panel is 640 wide, so a label that starts at 700 is wholly outside.
    Label("Outside", panel, 700, 10, "beyond the right edge");
    auto* faded = MakeRect("Faded", panel, 0, 0, 640, 1136);
    // The group's alpha of 0 hides the label inside it, though that label is itself active and
    // enabled.
    faded->AddComponent<ui::CanvasGroup>()->alpha(0);
    Label("Invisible", faded, 10, 210, "transparent");
    // It spans x from 600 to 800, so 40 of its 200 units are on screen, which is enough to be
    // listed.
    Label("Edge", panel, 600, 500, "partly inside");

    EXPECT_EQ(Paths(WidgetQuery::VisibleTexts()),
              (std::vector<std::string>{"Canvas/Panel/Label=要结束正在进行的章节，\n返回标题界面吗？",
                                        "Canvas/Panel/Edge=partly inside"}));
    auto found = WidgetQuery::FindTextContaining("返回标题");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, "Canvas/Panel/Label");
    EXPECT_TRUE(WidgetQuery::FindText("Canvas/Panel/Edge"));
    EXPECT_FALSE(WidgetQuery::FindText("transparent"));
}

TEST_F(WidgetQueryTest, ControlsComeWithTheirCaptionAndState) {
    MakeButton("Yes", canvas, 0, 0, 100, 50, "是");
    // A button that is not interactable is left out of the list, and so is one whose canvas group
    // is not, as in the Tabs case below.
    MakeButton("Locked", canvas, 0, 100, 100, 50, "锁")->interactable(false);
    auto* group = MakeRect("Tabs", canvas, 0, 200, 640, 50);
    group->AddComponent<ui::CanvasGroup>()->interactable(false);
    MakeButton("InLockedGroup", group, 0, 0, 100, 50, "x");
    // Here the text sits on the button's own object, not on a child, and still serves as the
    // caption.
    auto* own = MakeRect("Own", canvas, 0, 300, 100, 50);
    own->AddComponent<ui::Text>()->text("OK");
    own->AddComponent<ui::Button>();
    auto* tab = MakeRect("Tab", canvas, 200, 0, 100, 50);
    tab->AddComponent<ui::Image>();
    auto* toggle = tab->AddComponent<ui::Toggle>();
    toggle->isOn(true);

    auto controls = WidgetQuery::VisibleControls();
    // The three are Yes, Own and Tab. Tab comes last though it sits at the top of the screen, so
    // the order follows the hierarchy, not the position.
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_EQ(controls[0].path, "Canvas/Yes");
    EXPECT_EQ(controls[0].caption, "是");
    EXPECT_TRUE(controls[0].reachable);
    EXPECT_TRUE(controls[0].visible);
    uitest::ExpectRect(controls[0].rect, {0, 0, 100, 50});
    EXPECT_EQ(controls[1].caption, "OK");
    EXPECT_EQ(controls[2].kind, ui::ControlKind::Toggle);
    EXPECT_TRUE(controls[2].isOn);
    EXPECT_EQ(controls[2].caption, "");
}

TEST_F(WidgetQueryTest, ClickingByCaptionGoesThroughTheRealDispatch) {
    int yes = 0, no = 0;
    MakeButton("Yes", canvas, 0, 0, 100, 50, "是")->onClick.AddListener([&] { ++yes; });
    MakeButton("No", canvas, 200, 0, 100, 50, "否")->onClick.AddListener([&] { ++no; });
    // A control can be named by its caption or by its path. A name that matches nothing gives
    // false.
    EXPECT_TRUE(WidgetQuery::ClickControl("是"));
    EXPECT_TRUE(WidgetQuery::ClickControl("Canvas/No"));
    EXPECT_FALSE(WidgetQuery::ClickControl("取消"));
    // Both clicks were requested before these frames, and each must reach its own button exactly
    // once.
    runtime.RunFrames(4);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 1);
}

TEST_F(WidgetQueryTest, AControlUnderAnOverlayIsListedAsUnreachableAndTheOverlayTakesTheClick) {
    int under = 0, dialogYes = 0;
    MakeButton("Start", canvas, 0, 0, 200, 100, "是")->onClick.AddListener([&] { ++under; });
    // The higher sorting order puts this canvas above the first, and its full-screen image then
    // takes presses meant for Start.
    auto* popup = MakeCanvas("Dialog", 1);
    MakeImage("Filter", popup, 0, 0, 640, 1136);
    MakeButton("Yes", popup, 300, 500, 100, 50, "是")->onClick.AddListener([&] { ++dialogYes; });

    auto controls = WidgetQuery::VisibleControls();
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_FALSE(controls[0].reachable);
    EXPECT_TRUE(controls[1].reachable);
    // Two with the same caption: the one a player can reach wins.
    auto found = WidgetQuery::FindControlByCaption("是");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, "Dialog/Yes");

    WidgetQuery::Click(controls[0]);  // lands on the filter
    // This is the middle of the dialog's button: 300 + 50 and 500 + 25.
    WidgetQuery::ClickAt({350, 525});
    runtime.RunFrames(4);
    EXPECT_EQ(under, 0);
    EXPECT_EQ(dialogYes, 1);
}

TEST_F(WidgetQueryTest, ATransparentTapTargetIsListedAsPressableButNotVisible) {
    int taps = 0;
    auto* target = MakeButton("MessageWindowButton", canvas, 0, 800, 640, 300);
    // Only the colour is transparent. The image is still a raycast target, so it catches presses.
    target->GetComponent<ui::Image>()->color({1, 1, 1, 0});
    target->onClick.AddListener([&] { ++taps; });
    auto* ghost = MakeButton("Ghost", canvas, 0, 0, 100, 100);
    ghost->GetComponent<ui::Image>()->color({1, 1, 1, 0});
    ghost->GetComponent<ui::Image>()->raycastTarget(false);  // neither shows nor catches presses

    auto controls = WidgetQuery::VisibleControls();
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_FALSE(controls[0].visible);
    EXPECT_TRUE(controls[0].reachable);
    EXPECT_TRUE(WidgetQuery::ClickControl("Canvas/MessageWindowButton"));
    runtime.RunFrames(2);
    EXPECT_EQ(taps, 1);
}

}  // namespace

namespace {

// Its labels take a box size and a fixed font size, because whether a text fits depends on both.
class LayoutCheckTest : public uitest::UiTest {
protected:
    GameObject* canvas = MakeCanvas();

    ui::Text* Label(const std::string& name, GameObject* parent, float x, float y, float w, float h,
                    const std::string& text) {
        auto* t = MakeRect(name, parent, x, y, w, h)->AddComponent<ui::Text>();
        t->text(text);
        t->fontSize(20);
        return t;
    }
    // One problem goes on each line, so an empty string means that none were found.
    static std::string Problems() {
        std::string all;
        for (const auto& p : ui::WidgetQuery::LayoutProblems()) all += p + "\n";
        return all;
    }
};

TEST_F(LayoutCheckTest, NamesWhatAPlayerCouldNotReadOrPressAndLeavesTheRestAlone) {
    Label("Fine", canvas, 20, 20, 200, 40, "可以读");
    MakeButton("Sound", canvas, 20, 100, 200, 60, "好按钮");
    Label("Outside", canvas, 600, 200, 200, 40, "出界的文字");
    // Eleven characters at size 20, each about 20 wide, need some 220 units in a row. Wrapped into
    // a width of 60 they take four lines, far more than a height of 30 holds.
    Label("Cramped", canvas, 20, 300, 60, 30, "放不下的一段很长的文字");
    Label("Under", canvas, 20, 400, 200, 40, "被盖住");
    // The plate comes after the label in the same canvas, so it is drawn over it, and its area
    // from (0, 390) to (300, 450) contains the whole label.
    MakeImage("Plate", canvas, 0, 390, 300, 60);
    MakeButton("Left", canvas, 20, 500, 200, 60, "左");
    // Left reaches from 20 to 220 and Right starts at 150, so they share a strip 70 wide.
    MakeButton("Right", canvas, 150, 500, 200, 60, "右");
    const std::string problems = Problems();
    // The names of the two good widgets must not appear in any problem. A failure prints the full
    // list.
    EXPECT_EQ(problems.find("Fine"), std::string::npos) << problems;
    EXPECT_EQ(problems.find("Sound"), std::string::npos) << problems;
    EXPECT_NE(problems.find("@Canvas/Outside \"出界的文字\" is outside the design area"),
              std::string::npos)
        << problems;
    EXPECT_NE(problems.find("@Canvas/Cramped \"放不下的一段很长的文字\" does not fit its box"),
              std::string::npos)
        << problems;
    EXPECT_NE(problems.find("@Canvas/Under \"被盖住\" is covered by @Canvas/Plate"),
              std::string::npos)
        << problems;
    EXPECT_NE(problems.find("@Canvas/Left \"左\" overlaps @Canvas/Right \"右\""), std::string::npos)
        << problems;
}

TEST_F(LayoutCheckTest, AModalAboveAndAScreenOnTopAreNotFaults) {
    Label("Story", canvas, 20, 500, 300, 40, "故事的一行");
    auto* dialog = MakeCanvas("Dialog", 100);
    auto* dim = MakeImage("Dim", dialog, 0, 0, 640, 1136);
    dim->color({0, 0, 0, 0.5f});
    // The modal component marks the image as a deliberate cover. The label beneath is then
    // reported as covered by a modal, not as a fault.
    dim->gameObject()->AddComponent<ui::Modal>();
    EXPECT_EQ(Problems(), "");
    auto found = ui::WidgetQuery::FindReadableTextContaining("故事的一行");
    ASSERT_TRUE(found);  // a dim leaves it readable
    EXPECT_TRUE(found->coveredByModal);

    // With the dialog gone, only the next canvas lies over the label. It has no modal component,
    // so this case rests on a full-screen image in a higher canvas.
    dim->gameObject()->SetActive(false);
    auto* screen = MakeCanvas("Museum", 60);
    MakeImage("Background", screen, 0, 0, 640, 1136);
    EXPECT_EQ(Problems(), "");  // the screen below is behind the one on top
    // A text hidden behind another screen is no fault, yet it does not count as readable either.
    EXPECT_FALSE(ui::WidgetQuery::FindReadableTextContaining("故事的一行"));
}

}  // namespace
