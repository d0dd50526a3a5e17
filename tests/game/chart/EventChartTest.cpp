// How a chapter node draws its row, and the story switch.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "ChartTestSupport.h"
#include "game/chart/EventStoryChange.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

using charttest::ChartSceneTest;
using charttest::Row;

namespace {

// Checks how a chapter node turns its Progress row into texts, colours and a pressable button, and
// how the special tab's two switches swap story views. The node tests run in the full chart scene:
// they show the tab a node sits on, set the node's ChapterData and read its widgets. The last
// fixture builds two EventStoryChange switches by hand with no chart, so the swap is also tested
// alone. Nodes draw once they have started, so a tab has to be shown before its nodes are checked.
const ui::Color kWhite = ui::Color::white();
const ui::Color kRed = ChartManager::TitleColor;
const ui::Color kBlack = ui::Color::black();

struct NodeCase {
    const char* name;
    int chapter;
    std::function<void(Progress&)> change;
    // When false, the node must show kHiddenTitle in red instead of the chapter's own title in
    // white.
    bool titleShown;
    bool interactable;
    // Main-arc nodes only.
    std::optional<ui::Color> clear, deadEnd, character;
};

class EventChartTest : public ChartSceneTest {
protected:
    // Brings a chapter's node into view; OpenChart must have run, since this uses `chart`. Numbers
    // from 9 to 23 go to the special tab. A fox-god chapter does not press FoxSwitch, so once the
    // labyrinth has been chosen, ShowTabOf(12) leaves the labyrinth showing.
    void ShowTabOf(int chapter) {
        const int tab = chapter <= 8    ? ChartManager::kMainTab
                        : chapter >= 24 ? ChartManager::kPieceTab
                                        : ChartManager::kSpecialTab;
        chart->_toggleList[tab]->isOn(true);
        // The labyrinth's nodes are behind the special tab's second switch.
        if (ChartManager::Contains(ChartManager::LabyrinthChapters, chapter))
            Switch("LabyrinthSwitch")->GetComponent<ui::Toggle>()->isOn(true);
        // Gives the nodes that have just become active a frame in which to start.
        runtime->Step();
    }
    static EventStoryChange* Switch(const char* name) {
        // Passing true includes inactive objects, so a switch is found even while another tab is
        // showing.
        for (auto* s : engine::FindObjectsOfType<EventStoryChange>(true)) {
            if (s->gameObject()->name() == name) return s;
        }
        return nullptr;
    }
};

TEST_F(EventChartTest, NodesDrawTheirRows) {
    OpenChart();
    // The chapter 3 cases show which flag drives what. The title and button need IsUnlock or
    // IsCompleted, the clear mark follows IsCompleted, the dead-end mark IsDeadEnd, and the
    // picture IsUnlock alone. Completed while locked therefore gives a white title over a black
    // picture.
    const NodeCase cases[] = {
        {"locked, never played", 3, [](Progress&) {}, false, false, kRed, kRed, kBlack},
        {"unlocked", 3, [](Progress& p) { p.IsUnlock = true; }, true, true, kRed, kRed, kWhite},
        {"completed", 3, [](Progress& p) { p.IsUnlock = p.IsCompleted = true; }, true, true, kWhite,
         kRed, kWhite},
        {"dead end reached", 3, [](Progress& p) { p.IsUnlock = p.IsDeadEnd = true; }, true, true,
         kRed, kWhite, kWhite},
        {"completed while locked", 3, [](Progress& p) { p.IsCompleted = true; }, true, true, kWhite,
         kRed, kBlack},
        {"locked fragment chapter takes presses", 26, [](Progress&) {}, false, true, {}, {}, {}},
        {"locked fox-god chapter", 12, [](Progress&) {}, false, false, {}, {}, {}},
        {"unlocked labyrinth chapter",
         17,
         [](Progress& p) { p.IsUnlock = true; },
         true,
         true,
         {},
         {},
         {}},
    };
    for (const auto& c : cases) {
        // A node starts drawing when its tab first shows.
        ShowTabOf(c.chapter);
        EventChart* node = Node(c.chapter);
        ASSERT_NE(node, nullptr) << c.name;
        // A copy, so one case's flags do not reach the live record or the next case on the same
        // chapter.
        Progress row = Row(GameManager::Storage(), c.chapter);
        c.change(row);
        // Forced because a case may leave the row as it was, and an equal value must still cause a
        // redraw.
        node->ChapterData.SetValueAndForceNotify(row);
        EXPECT_EQ(node->_txtTitle->text(),
                  c.titleShown ? row.ChapterTitle : EventChart::kHiddenTitle)
            << c.name;
        EXPECT_EQ(node->_txtTitle->color(), c.titleShown ? kWhite : kRed) << c.name;
        EXPECT_EQ(node->_button->interactable(), c.interactable) << c.name;
        // The three colours are given together or not at all, so this one check covers reading the
        // other two.
        if (c.clear) {
            EXPECT_EQ(node->_txtClear->color(), *c.clear) << c.name;
            EXPECT_EQ(node->_txtDeadEnd->color(), *c.deadEnd) << c.name;
            EXPECT_EQ(node->_imgCharacter->color(), *c.character) << c.name;
        } else {
            EXPECT_FALSE(node->_txtClear || node->_txtDeadEnd || node->_imgCharacter) << c.name;
        }
    }
}

// The special tab's two stories: the fox-god arc shows first, the labyrinth's switch swaps the
// views and which switch looks selected, and the tab's rate and header stay with the tab.
TEST_F(EventChartTest, TheSpecialTabsSwitchesShowOneStoryAtATime) {
    OpenChart();
    // No switch is pressed for chapter 12, so the fox view seen below is the tab's default.
    ShowTabOf(12);
    EventStoryChange* fox = Switch("FoxSwitch");
    EventStoryChange* labyrinth = Switch("LabyrinthSwitch");
    ASSERT_TRUE(fox && labyrinth);
    // If both pictures were the same, the sprite checks below could not tell selected from
    // unselected.
    ASSERT_NE(fox->SelectedButton, fox->UnSelectedButton) << "the theme's two tab pictures";
    auto picture = [](EventStoryChange* s) { return s->GetComponent<ui::Image>()->sprite(); };
    EXPECT_TRUE(fox->MyStoryView->activeInHierarchy());
    EXPECT_FALSE(labyrinth->MyStoryView->activeInHierarchy());
    EXPECT_EQ(picture(fox), fox->SelectedButton);
    EXPECT_EQ(picture(labyrinth), labyrinth->UnSelectedButton);

    ShowTabOf(17);
    EXPECT_FALSE(fox->MyStoryView->activeInHierarchy());
    EXPECT_TRUE(labyrinth->MyStoryView->activeInHierarchy());
    EXPECT_EQ(picture(fox), fox->UnSelectedButton);
    EXPECT_EQ(picture(labyrinth), labyrinth->SelectedButton);
    // Hiding a view hides its nodes through their parent, which activeInHierarchy reports and
    // activeSelf would not.
    EXPECT_TRUE(Node(17)->_txtTitle->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Node(12)->_txtTitle->gameObject()->activeInHierarchy());

    // Away to another tab and back: the story last chosen is still the one showing.
    ShowTabOf(3);
    EXPECT_FALSE(labyrinth->MyStoryView->activeInHierarchy());
    // Turned on directly because ShowTabOf(17) would press the labyrinth switch again and hide
    // whether the choice had been kept.
    chart->_toggleList[ChartManager::kSpecialTab]->isOn(true);
    runtime->Step();
    EXPECT_TRUE(labyrinth->MyStoryView->activeInHierarchy());
    EXPECT_FALSE(fox->MyStoryView->activeInHierarchy());
}

TEST_F(EventChartTest, FragmentConditionTurnsWhiteOnceMet) {
    // Chapter 1's dead end meets the conditions of both 24 and 25, but not that of 26, which waits
    // for chapter 2.
    Row(record, 1).IsDeadEnd = true;
    OpenChart();
    ShowTabOf(24);
    EXPECT_EQ(Node(24)->_txtCondition->color(), kWhite);
    EXPECT_EQ(Node(25)->_txtCondition->color(), kWhite);
    const ui::Color authored = Node(26)->_txtCondition->color();
    // Makes sure the unmet colour differs from white, so the last check proves a change.
    EXPECT_NE(authored, kWhite);
    // Met later: the node shows it when its row is set again.
    Row(GameManager::Storage(), 2).IsDeadEnd = true;
    // Chapter 26's own row is unchanged, only chapter 2's, so the notification has to be forced
    // for the condition to be evaluated again.
    Node(26)->ChapterData.SetValueAndForceNotify(Row(GameManager::Storage(), 26));
    EXPECT_EQ(Node(26)->_txtCondition->color(), kWhite);
}

TEST_F(EventChartTest, ARowSetBeforeTheNodeStartsIsDrawnWhenItStarts) {
    // Copied so that `record` keeps chapter 2 locked; a visible title can then only come from the
    // value set by hand.
    Progress unlocked = Row(record, 2);
    unlocked.IsUnlock = true;
    OpenChart([&](ChartManager& chart) {
        chart.MainChapter[2]->ChapterData.Value(unlocked);
        // With the entry cleared, the chart does not bind its own locked row over the value just
        // set.
        chart.MainChapter[2] = nullptr;  // left alone by the chart
    });
    EXPECT_EQ(Node(2)->_txtTitle->text(), unlocked.ChapterTitle);
    EXPECT_TRUE(Node(2)->_button->interactable());
}

// Two switches in a group, each with its own view and the other's.
class EventStoryChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* groupObject = engine::GameObject::Create("Switches");
        group = groupObject->AddComponent<ui::ToggleGroup>();
        viewA = engine::GameObject::Create("ViewA");
        viewB = engine::GameObject::Create("ViewB");
        a = Make("A", viewA, viewB);
        b = Make("B", viewB, viewA);
        // Starts with B on, so that turning A on in the test is a real change.
        b->GetComponent<ui::Toggle>()->isOn(true);
        runtime.RunFrames(1);
    }
    EventStoryChange* Make(const char* name, engine::GameObject* mine, engine::GameObject* other) {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<ui::Image>();
        auto* toggle = go->AddComponent<ui::Toggle>();
        auto* change = go->AddComponent<EventStoryChange>();
        change->SelectedButton = selected;
        change->UnSelectedButton = unselected;
        change->MyStoryView = mine;
        change->OtherStoryView = other;
        change->toggleGroup = group;
        // Joining the group makes the toggles exclusive: turning one on turns the other off.
        toggle->group(group);
        engine::Ref<EventStoryChange> ref(change);
        // Passes both on and off changes to the switch, a connection that has to be made here
        // because no scene does it.
        toggle->onValueChanged.AddListener([ref](bool on) { ref->OnStoryToggle(on); });
        return change;
    }

    engine::Runtime runtime;
    // The two sprites have equal contents, but shared pointers compare by address, so the checks
    // can tell them apart.
    std::shared_ptr<ui::Sprite> selected = std::make_shared<ui::Sprite>(nullptr, ui::Rect{});
    std::shared_ptr<ui::Sprite> unselected = std::make_shared<ui::Sprite>(nullptr, ui::Rect{});
    ui::ToggleGroup* group = nullptr;
    engine::GameObject* viewA = nullptr;
    engine::GameObject* viewB = nullptr;
    EventStoryChange* a = nullptr;
    EventStoryChange* b = nullptr;
};

TEST_F(EventStoryChangeTest, TheSwitchTurnedOnShowsItsViewAndTheOtherLooksUnselected) {
    // Confirms the state left by SetUp; without it the view checks at the end could pass with no
    // swap having happened.
    ASSERT_TRUE(viewB->activeSelf());
    ASSERT_FALSE(viewA->activeSelf());
    a->GetComponent<ui::Toggle>()->isOn(true);
    EXPECT_EQ(a->GetComponent<ui::Image>()->sprite(), selected);
    EXPECT_EQ(b->GetComponent<ui::Image>()->sprite(), unselected);
    EXPECT_TRUE(viewA->activeSelf());
    EXPECT_FALSE(viewB->activeSelf());
}

}  // namespace
