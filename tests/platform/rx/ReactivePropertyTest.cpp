/*
 * Checks how a reactive property feeds its subscribers: the current value arrives during
 * Subscribe, later ones arrive inside the setter call, and a value equal to the stored one is
 * dropped unless the notification is forced or the type cannot be compared. Each test collects
 * deliveries through a capturing lambda and compares the entire sequence, so an extra, lost or
 * reordered call fails.
 */
#include "platform/rx/ReactiveProperty.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RxTestSupport.h"

TEST(ReactivePropertyTest, SubscriberGetsTheCurrentValueThenChanges) {
    rx::ReactiveProperty<int> prop(3);
    prop.Value(4);  // before anyone subscribed
    std::vector<int> got;
    prop.Subscribe([&](int v) { got.push_back(v); });
    prop.Value(5);
    EXPECT_EQ(got, (std::vector<int>{4, 5}));
    EXPECT_EQ(prop.Value(), 5);

    // A property built without a value still delivers one on subscription, the default-constructed
    // string.
    rx::ReactiveProperty<std::string> empty;
    std::vector<std::string> first;
    empty.AsObservable().Subscribe([&](const std::string& v) { first.push_back(v); });
    EXPECT_EQ(first, std::vector<std::string>{""});
}

TEST(ReactivePropertyTest, NotifiesOnChangeOnlyUnlessForced) {
    rx::ReactiveProperty<int> prop(1);
    std::vector<int> got;
    prop.Subscribe([&](int v) { got.push_back(v); });
    prop.Value(1);
    prop.Value(2);
    prop.Value(2);
    prop.SetValueAndForceNotify(2);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 2}));
}

TEST(ReactivePropertyTest, TypeWithoutEqualityAlwaysNotifies) {
    // Row has no operator==, so setting Row{0} over an equal Row still notifies. The first 0 comes
    // from the initial value, which must be value-initialized because chapter has no initializer.
    struct Row {
        int chapter;
    };
    rx::ReactiveProperty<Row> prop;
    std::vector<int> got;
    prop.Subscribe([&](const Row& r) { got.push_back(r.chapter); });
    prop.Value(Row{0});
    prop.Value(Row{7});
    EXPECT_EQ(got, (std::vector<int>{0, 0, 7}));
}

TEST(ReactivePropertyTest, ValueSetFromInsideASubscriberReachesEveryone) {
    rx::ReactiveProperty<int> prop(0);
    std::vector<std::string> journal;
    prop.Subscribe([&](int v) {
        journal.push_back("a" + std::to_string(v));
        // The guard ends the recursion, since the nested delivery calls this lambda again with 2.
        // The outer delivery of 1 then resumes with b, so b's last call carries 1 while
        // prop.Value() is already 2.
        if (v == 1) prop.Value(2);
    });
    prop.Subscribe([&](int v) { journal.push_back("b" + std::to_string(v)); });
    prop.Value(1);
    // The nested change goes out in full first; everybody ends on the latest value.
    EXPECT_EQ(journal, (std::vector<std::string>{"a0", "b0", "a1", "a2", "b2", "b1"}));
    EXPECT_EQ(prop.Value(), 2);

    // A subscriber that changes the value while receiving its first one hears the change too.
    rx::ReactiveProperty<int> clamp(-5);
    std::vector<int> seen;
    // The nested set has to reach a subscriber whose own Subscribe call has not returned yet.
    clamp.Subscribe([&](int v) {
        seen.push_back(v);
        if (v < 0) clamp.Value(0);
    });
    EXPECT_EQ(seen, (std::vector<int>{-5, 0}));
}

TEST(ReactivePropertyTest, DisposedSubscriberHearsNoMore) {
    rx::ReactiveProperty<int> prop(0);
    std::vector<int> got;
    auto d = prop.AsObservable().First().Subscribe([&](int v) { got.push_back(v); });
    prop.Value(1);
    EXPECT_EQ(got, std::vector<int>{0});
    EXPECT_FALSE(prop.HasObservers()) << "First ended on the current value and let go";
    auto d2 = prop.Subscribe([&](int v) { got.push_back(v); });
    d2.Dispose();
    prop.Value(2);
    EXPECT_EQ(got, (std::vector<int>{0, 1}));
}
