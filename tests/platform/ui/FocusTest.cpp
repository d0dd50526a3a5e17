/*
 * Checks keyboard focus: which controls can take it, how keys move it, when its ring shows and
 * what a dialog does to it. The first fixture lays out a grid with a disabled, a covered and an
 * inactive button, and the second a scrolling list. Tests queue keys, run a frame and read the
 * caption of the visible focus. While the ring is hidden a screen may read keys for itself; once
 * it shows, arrows, Return and Space belong to the focus, until a mouse press hides it again.
 */
#include <algorithm>

#include "UiTestSupport.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Theme.h"

using engine::GameObject;
using ui::KeyCode;

namespace {

// A screen of controls in a grid, with one that cannot be used, one covered and one hidden:
//
//   返回
//   甲      乙
//   丙      丁 (disabled)
//   戊 (under a picture)   己 (inactive)
class FocusTest : public uitest::UiTest {
protected:
    void SetUp() override {
        screen = MakeCanvas("Screen");
        MakeImage("Background", screen, 0, 0, 640, 1136)->raycastTarget(false);
        // The first entry spells out std::tuple so that the list's element type can be deduced;
        // the braces after it rely on that.
        for (auto [caption, x, y] : {std::tuple{"返回", 20.0f, 20.0f},
                                     {"甲", 100.0f, 300.0f},
                                     {"乙", 340.0f, 300.0f},
                                     {"丙", 100.0f, 420.0f},
                                     {"丁", 340.0f, 420.0f},
                                     {"戊", 100.0f, 540.0f},
                                     {"己", 340.0f, 540.0f}}) {
            // An owned copy for the listener to capture, since the loop's own variables are gone
            // when a click comes.
            std::string name = caption;
            ui::Button* b = MakeButton(name, screen, x, y, 200, 80, caption);
            b->onClick.AddListener([this, name] { clicks.push_back(name); });
            buttons[name] = b->gameObject();
        }
        buttons["丁"]->GetComponent<ui::Button>()->interactable(false);
        buttons["己"]->SetActive(false);
        // Spans x 90 to 310 and y 530 to 630, so it hides all of 戊, which takes up 100 to 300 by
        // 540 to 620. It comes after the buttons and therefore lies on top.
        MakeImage("Cover", screen, 90, 530, 220, 100);
        reader = screen->AddComponent<KeyReader>();
    }

    // Presses and releases the keys together in one frame, as the driver's chords do.
    void Press(std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) ui::Input::QueueKeyDown(k);
        for (KeyCode k : keys) ui::Input::QueueKeyUp(k);
        runtime.Step();
    }

    // Reports only a focus whose ring is showing; a hidden one reads as "(none)".
    std::string Focused() const {
        auto v = ui::Focus::Visible();
        return v ? v->caption : "(none)";
    }

    // A dialog on a canvas above: a dim that catches presses, a message, 是 and 否 (否 is its way
    // back).
    GameObject* OpenDialog(bool speaksForItself = false) {
        auto* dim = MakeImage("Dim", MakeCanvas("Dialog", 100), 0, 0, 640, 1136)->gameObject();
        MakeRect("Message", dim, 120, 480, 400, 60)->AddComponent<ui::Text>()->text("要离开吗？");
        auto* yes = MakeButton("Yes", dim, 120, 600, 180, 80, "是");
        auto* no = MakeButton("No", dim, 340, 600, 180, 80, "否");
        yes->onClick.AddListener([this] { clicks.push_back("是"); });
        // Closes by deactivating and not destroying, so a test can still ask the returned object
        // whether it is active.
        no->onClick.AddListener([dim] { dim->SetActive(false); });
        auto* modal = dim->AddComponent<ui::Modal>();
        modal->backButton = no;
        modal->speaksForItself = speaksForItself;
        // The modal is fully set up before this frame runs, so the focus meets it with its back
        // button and speaking flag in place.
        runtime.Step();
        return dim;
    }

    // Collects the ring from the built draw list, so the tests judge what is really drawn and not
    // only the focus's state.
    std::vector<ui::DrawItem> RingItems() const {
        std::vector<ui::DrawItem> ring;
        for (const ui::DrawItem& item : ui::DrawList::Build()) {
            if (ui::Focus::IsRing(*item.graphic->gameObject())) ring.push_back(item);
        }
        return ring;
    }

    struct KeyReader : engine::Component {
        int spaces = 0, downs = 0;
        bool readsDown = false;
        void Update() override {
            // Keys::Down is given the component that asks, which lets a key be kept from the
            // screen while the ring is showing. The result adds one for a press.
            spaces += ui::Keys::Down(*this, KeyCode::Space);
            // Asked only on demand: with the ring hidden, a screen that reads the arrow gets it
            // and the ring does not appear.
            if (readsDown) downs += ui::Keys::Down(*this, KeyCode::DownArrow);
        }
    };

    GameObject* screen = nullptr;
    std::map<std::string, GameObject*> buttons;
    std::vector<std::string> clicks;
    KeyReader* reader = nullptr;
};

TEST_F(FocusTest, OnlyWhatAPressCouldReachTakesTheFocusInReadingOrder) {
    std::vector<std::string> captions;
    for (const auto& t : ui::Focus::Targets()) captions.push_back(t.caption);
    // 丁 is disabled, 戊 is covered and 己 is inactive, so none of them is listed. The rest run row
    // by row, left to right.
    EXPECT_EQ(captions, (std::vector<std::string>{"返回", "甲", "乙", "丙"}));
}

TEST_F(FocusTest, KeysMoveTheFocusByReadingOrderAndByDirection) {
    // The usable controls lie at 返回 (20, 20), 甲 (100, 300), 乙 (340, 300) and 丙 (100, 420). Down
    // from 乙 would meet 丁, which is disabled, so it goes to 丙; right from 丙 skips 丁 as well and
    // ends at 乙, one row up.
    struct Case {
        const char* from;
        std::initializer_list<KeyCode> keys;
        const char* to;
    };
    const Case cases[] = {
        {"返回", {KeyCode::Tab}, "甲"},
        {"丙", {KeyCode::Tab}, "返回"},  // wraps round
        {"甲", {KeyCode::LeftShift, KeyCode::Tab}, "返回"},
        {"返回", {KeyCode::RightShift, KeyCode::Tab}, "丙"},
        {"甲", {KeyCode::RightArrow}, "乙"},
        {"乙", {KeyCode::LeftArrow}, "甲"},
        {"甲", {KeyCode::DownArrow}, "丙"},
        {"乙", {KeyCode::DownArrow}, "丙"},  // past the disabled one straight below
        {"丙", {KeyCode::UpArrow}, "甲"},
        {"丙", {KeyCode::DownArrow}, "丙"},   // the covered one is not there
        {"丙", {KeyCode::RightArrow}, "乙"},  // past the disabled one, to the nearest that way
        {"甲", {KeyCode::UpArrow}, "返回"},
    };
    for (const Case& c : cases) {
        // Passing true shows the ring at once; without it the first key would only reveal the
        // focus and not move it.
        ui::Focus::Set(buttons[c.from], true);
        Press(c.keys);
        EXPECT_EQ(Focused(), c.to) << "from " << c.from;
    }
    // Moving the focus must not press anything.
    EXPECT_TRUE(clicks.empty());
}

TEST_F(FocusTest, TheFirstKeyShowsTheRingWhereTheFocusIsAndAScreensOwnArrowsComeFirst) {
    reader->readsDown = true;
    Press({KeyCode::DownArrow});
    EXPECT_EQ(reader->downs, 1);
    // The screen read this arrow, so it neither moved the focus nor brought up the ring.
    EXPECT_EQ(Focused(), "(none)");

    reader->readsDown = false;
    Press({KeyCode::DownArrow});
    EXPECT_EQ(Focused(), "返回");  // shown on the first control, not moved yet
    Press({KeyCode::DownArrow});
    EXPECT_EQ(Focused(), "甲");

    // While the ring shows, the arrows are the focus's, even for a screen that reads them.
    reader->readsDown = true;
    Press({KeyCode::DownArrow});
    EXPECT_EQ(Focused(), "丙");
    EXPECT_EQ(reader->downs, 1);
}

TEST_F(FocusTest, ReturnAndSpacePressTheFocusedControlOnlyWhileTheRingShows) {
    Press({KeyCode::Space});
    Press({KeyCode::Return});
    // With no ring, Return presses nothing and Space goes to the screen's reader.
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(reader->spaces, 1);

    // The first Tab only reveals the ring on 返回, and the second moves it to 甲.
    Press({KeyCode::Tab});
    Press({KeyCode::Tab});
    Press({KeyCode::Return});
    Press({KeyCode::Space});
    Press({KeyCode::KeypadEnter});
    EXPECT_EQ(clicks, (std::vector<std::string>{"甲", "甲", "甲"}));
    EXPECT_EQ(reader->spaces, 1);  // the press went to the control, not to the screen

    // The point is empty background, so the tap hides the ring without adding a click.
    Tap(5, 1000);  // the mouse takes over: the ring goes and Space is the screen's again
    EXPECT_EQ(Focused(), "(none)");
    Press({KeyCode::Space});
    EXPECT_EQ(reader->spaces, 2);
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(FocusTest, ADialogTakesTheFocusToItsWayBackKeepsItAndGivesItBackWhenItCloses) {
    // Lies on a canvas far above the dialog's 100, but is no modal. The focus must stay inside the
    // dialog even so.
    auto* banner = MakeButton("Banner", MakeCanvas("Banner", 31000), 0, 1036, 640, 100, "广告");
    // Gives the focus a known place to come back to once the dialog has closed.
    ui::Focus::Set(buttons["乙"], true);
    runtime.Step();
    GameObject* dialog = OpenDialog();
    EXPECT_EQ(Focused(), "否");
    std::vector<std::string> seen;
    // Starting from 否, the last control, Tab wraps to 是 and then goes back and forth between the
    // two.
    for (int i = 0; i < 3; ++i) {
        Press({KeyCode::Tab});
        seen.push_back(Focused());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"是", "否", "是"}));
    EXPECT_EQ(ui::Focus::Current() == banner->gameObject(), false);

    // The loop ended on 是, so one step right reaches 否 again.
    Press({KeyCode::RightArrow});
    Press({KeyCode::Return});  // 否 closes it
    EXPECT_FALSE(dialog->activeSelf());
    runtime.Step();
    EXPECT_EQ(Focused(), "乙");
    // 否 records nothing itself; an entry here would mean that 是 or a control behind the dialog was
    // pressed.
    EXPECT_TRUE(clicks.empty());
}

TEST_F(FocusTest, AFocusedControlThatGoesAwayHandsTheFocusToTheFirst) {
    ui::Focus::Set(buttons["丙"], true);
    runtime.Step();
    engine::Object::Destroy(buttons["丙"]);
    runtime.Step();
    runtime.Step();
    EXPECT_EQ(Focused(), "返回");
}

TEST_F(FocusTest, AScreenStartsOnItsMarkedControl) {
    // Without this marker the first Tab would show the ring on 返回, the first in reading order.
    buttons["乙"]->AddComponent<ui::FocusStart>();
    Press({KeyCode::Tab});
    EXPECT_EQ(Focused(), "乙");
    engine::Object::Destroy(buttons["甲"]);  // what it was on goes: back to where it starts
    // Given to a control already due for destruction, so the focus loses its place in the frames
    // that follow.
    ui::Focus::Set(buttons["甲"], true);
    runtime.Step();
    runtime.Step();
    EXPECT_EQ(Focused(), "乙");
}

TEST_F(FocusTest, KeyMovesAndAnOpeningLayerAreToldUnlessTheLayerSpeaksForItself) {
    std::vector<std::string> told;
    ui::Focus::OnSpoken([&told](const std::vector<std::string>& parts) {
        std::string said;
        // Joins the parts of one announcement with a bar, so a message and its control can be told
        // from two separate announcements.
        for (const auto& p : parts) said += (said.empty() ? "" : "|") + p;
        told.push_back(said);
    });
    Press({KeyCode::Tab});
    Press({KeyCode::DownArrow});
    OpenDialog();
    Press({KeyCode::LeftArrow});
    Press({KeyCode::Escape});  // closes it; the focus goes back to 甲 without a word
    runtime.Step();
    // Opened while the listener is still set, so the lack of a fifth entry shows that this dialog
    // was left to speak for itself.
    OpenDialog(true);
    // Removes the listener, which holds a reference to the local list, before that list goes out
    // of scope.
    ui::Focus::OnSpoken({});
    EXPECT_EQ(told, (std::vector<std::string>{"返回", "甲", "要离开吗？|否", "是"}));
    EXPECT_EQ(Focused(), "否");
}

TEST_F(FocusTest, TheRingIsDrawnAroundTheFocusInTheThemesColoursAndGoesWithTheMouse) {
    for (ui::Contrast contrast : {ui::Contrast::Normal, ui::Contrast::High}) {
        ui::Theme::Use(ui::TextSize::Standard, contrast);
        // Clears the state left by the previous contrast, so each pass starts without a ring.
        ui::Focus::Reset();
        ui::Focus::Set(buttons["甲"], true);
        runtime.Step();
        const ui::Rect control = ui::RectTransform::PlacementOf(*buttons["甲"]).world();
        auto ring = RingItems();
        ASSERT_EQ(ring.size(), 8u);
        // Grows to the box around all the ring's pieces, which is compared with the control below.
        ui::Rect around = ring[0].rect;
        int bright = 0;
        for (const auto& item : ring) {
            EXPECT_FALSE(item.rect.Overlaps(control)) << "the ring covers the control";
            around = ui::Rect::MinMax(std::min(around.xMin(), item.rect.xMin()),
                                      std::min(around.yMin(), item.rect.yMin()),
                                      std::max(around.xMax(), item.rect.xMax()),
                                      std::max(around.yMax(), item.rect.yMax()));
            // A match adds one: four of the eight pieces carry the theme's focus colour.
            bright += item.color == ui::Theme::Current().colors.focus;
        }
        EXPECT_EQ(bright, 4);
        // The ring has to reach past the control on all four sides, while the check above keeps
        // each piece from lying over it.
        EXPECT_LT(around.xMin(), control.xMin());
        EXPECT_LT(around.yMin(), control.yMin());
        EXPECT_GT(around.xMax(), control.xMax());
        EXPECT_GT(around.yMax(), control.yMax());

        Tap(5, 1000);
        EXPECT_TRUE(RingItems().empty());
    }
    // Shows that the two passes above compared against different colours, not the same one twice.
    EXPECT_NE(ui::Theme::Make(ui::TextSize::Standard, ui::Contrast::High).colors.focus,
              ui::Theme::Make(ui::TextSize::Standard, ui::Contrast::Normal).colors.focus);
    // Theme::Use changes the current theme for everyone, so the normal one is put back.
    ui::Theme::Use(ui::TextSize::Standard, ui::Contrast::Normal);
}

}  // namespace

namespace {

// Ten rows in a list that shows four, and a button under the list.
class FocusListTest : public uitest::UiTest {
protected:
    void SetUp() override {
        auto* canvas = MakeCanvas();
        auto* view = MakeImage("View", canvas, 100, 100, 300, 400)->gameObject();
        list = view->AddComponent<ui::ScrollRect>();
        auto* content = MakeRect("Content", view, 0, 0, 300, 1000);
        // The content is 1000 tall and the view 400. Rows start 100 apart, so at first 行0 to 行3
        // lie inside and 行4 onwards are clipped away.
        list->content(content->GetComponent<ui::RectTransform>());
        for (int i = 0; i < 10; ++i)
            MakeButton("Row" + std::to_string(i), content, 0, i * 100.0f, 300, 80,
                       "行" + std::to_string(i));
        // Starts at y = 600, below the view's lower edge at 500, which makes it the next control
        // down once the list is finished.
        MakeButton("Back", canvas, 100, 600, 300, 80, "返回");
        runtime.Step();
    }
    void Press(KeyCode key) {
        ui::Input::QueueKeyDown(key);
        ui::Input::QueueKeyUp(key);
        runtime.Step();
    }
    std::string Focused() const {
        auto v = ui::Focus::Visible();
        return v ? v->caption : "(none)";
    }
    ui::ScrollRect* list = nullptr;
};

TEST_F(FocusListTest, TheArrowsTurnAListToReachEveryRowAndThenLeaveIt) {
    Press(KeyCode::Tab);
    EXPECT_EQ(Focused(), "行0");
    // Nine steps from 行0 reach 行9 only if the list scrolls on the way. Rows beyond 行3 start out of
    // sight, and 返回 must not be chosen before them.
    for (int i = 0; i < 9; ++i) Press(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "行9");
    Press(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "返回");
    // Going back up enters at 行9, the row nearest to the button, since the list is still turned to
    // its end.
    Press(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), "行9");
    for (int i = 0; i < 9; ++i) Press(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), "行0");
    Press(KeyCode::UpArrow);  // nothing above the list
    EXPECT_EQ(Focused(), "行0");
}

}  // namespace
