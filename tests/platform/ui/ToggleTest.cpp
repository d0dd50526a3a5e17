/*
 * Drives toggles by taps and by setters, alone and in a group, and reads back their states and the
 * changes they report. Toggles made by MakeToggle write to one shared journal, so a comparison
 * checks which toggles changed and also in what order. The tests that compare the journal run a
 * frame and clear it before acting, so that only the effect of the tap is compared.
 */
#include "platform/ui/Toggle.h"

#include "UiTestSupport.h"
#include "platform/ui/ToggleGroup.h"

using engine::GameObject;
using ui::Toggle;
using ui::ToggleGroup;

namespace {

class ToggleTest : public uitest::UiTest {
protected:
    std::vector<std::string> journal;

    Toggle* MakeToggle(const std::string& name, GameObject* parent, float x, ToggleGroup* group, bool on) {
        auto* go = MakeRect(name, parent, x, 0, 100, 50);
        go->AddComponent<ui::Image>();
        auto* t = go->AddComponent<Toggle>();
        // The starting value is set before the toggle joins its group and before its listener
        // exists, so setting it leaves no journal entry.
        t->SetIsOnWithoutNotify(on);
        t->group(group);
        // The name is captured by value because the listener outlives this call.
        t->onValueChanged.AddListener([this, name](bool v) { journal.push_back(name + (v ? "=on" : "=off")); });
        return t;
    }
};

TEST_F(ToggleTest, TurningOneOnTurnsTheOthersOffFirst) {
    auto* canvas = MakeCanvas();
    auto* group = canvas->AddComponent<ToggleGroup>();
    Toggle* a = MakeToggle("A", canvas, 0, group, true);
    Toggle* b = MakeToggle("B", canvas, 100, group, false);
    Toggle* c = MakeToggle("C", canvas, 200, group, false);
    runtime.Step();
    journal.clear();

    // B covers x from 100 to 200 and y from 0 to 50, so this point hits B alone.
    Tap(150, 25);
    // A must report off before B reports on. C was off already and reports nothing.
    EXPECT_EQ(journal, (std::vector<std::string>{"A=off", "B=on"}));
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(c->isOn());
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{b}));
}

TEST_F(ToggleTest, TheLastToggleOnCannotSwitchItselfOffUnlessTheGroupAllowsIt) {
    auto* canvas = MakeCanvas();
    auto* group = canvas->AddComponent<ToggleGroup>();
    Toggle* a = MakeToggle("A", canvas, 0, group, true);
    MakeToggle("B", canvas, 100, group, false);
    runtime.Step();
    journal.clear();

    // The tap hits A, the only toggle on. The group refuses the change, and no listener hears of
    // the attempt.
    Tap(50, 25);
    EXPECT_TRUE(a->isOn());
    EXPECT_TRUE(journal.empty());

    group->allowSwitchOff(true);
    Tap(50, 25);
    EXPECT_FALSE(a->isOn());
    EXPECT_EQ(journal, (std::vector<std::string>{"A=off"}));
}

TEST_F(ToggleTest, AtStartAGroupKeepsExactlyOneToggleOn) {
    auto* canvas = MakeCanvas();
    auto* none = MakeRect("None", canvas, 0, 0, 640, 100)->AddComponent<ToggleGroup>();
    Toggle* n1 = MakeToggle("N1", none->gameObject(), 0, none, false);
    Toggle* n2 = MakeToggle("N2", none->gameObject(), 100, none, false);
    auto* many = MakeRect("Many", canvas, 0, 200, 640, 100)->AddComponent<ToggleGroup>();
    many->enabled(false);  // joined while off, so both stay on until the group starts
    Toggle* m1 = MakeToggle("M1", many->gameObject(), 0, many, true);
    Toggle* m2 = MakeToggle("M2", many->gameObject(), 100, many, true);
    many->enabled(true);
    runtime.Step();

    // With none on, the group turns on its first toggle. With two on, it keeps the first and turns
    // off the other.
    EXPECT_TRUE(n1->isOn());
    EXPECT_FALSE(n2->isOn());
    EXPECT_TRUE(m1->isOn());
    EXPECT_FALSE(m2->isOn());
}

TEST_F(ToggleTest, TheStreamDeliversTheCurrentValueFirstThenChanges) {
    auto* canvas = MakeCanvas();
    Toggle* t = MakeToggle("T", canvas, 0, nullptr, true);
    std::vector<bool> seen;
    t->OnValueChangedAsObservable().Subscribe([&](bool v) {
        seen.push_back(v);
        t->interactable(!v);  // the chart locks the selected tab this way
    });
    // No frame has run since the subscription, so the value came during Subscribe, and the handler
    // has already locked the toggle.
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    EXPECT_FALSE(t->interactable());

    Tap(50, 25);  // not interactable: nothing happens
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    // The lock stops taps, not setters: the value changes, and the handler then unlocks the
    // toggle.
    t->isOn(false);
    t->isOn(false);  // no change, no notification
    t->SetIsOnWithoutNotify(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(t->isOn());
}

TEST_F(ToggleTest, TheCheckMarkShowsOnlyWhileOn) {
    auto* canvas = MakeCanvas();
    Toggle* t = MakeToggle("T", canvas, 0, nullptr, false);
    auto* mark = MakeImage("Checkmark", t->gameObject(), 0, 0, 20, 20);
    t->graphic(mark);
    // Assigning the mark to a toggle that is off hides it at once, before a frame runs.
    EXPECT_EQ(mark->rendererAlpha(), 0);
    Tap(50, 25);
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(mark->rendererAlpha(), 1);
}

TEST_F(ToggleTest, ADeactivatedToggleLeavesItsGroup) {
    auto* canvas = MakeCanvas();
    auto* group = canvas->AddComponent<ToggleGroup>();
    Toggle* a = MakeToggle("A", canvas, 0, group, true);
    Toggle* b = MakeToggle("B", canvas, 100, group, false);
    runtime.Step();
    a->gameObject()->SetActive(false);
    EXPECT_EQ(group->toggles(), (std::vector<Toggle*>{b}));
    // Were A still a member, turning B on would turn it off.
    b->isOn(true);
    EXPECT_TRUE(a->isOn());  // not in the group while away
}

}  // namespace
