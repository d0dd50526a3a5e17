/*
 * Checks a string-to-int lookup that holds several values under one key. The tests add entries,
 * then read them back by key, by group and through the JSON form, which exposes the internal
 * tables directly. Small helpers flatten a lookup or a thrown exception into plain vectors and
 * pairs, so that order, duplicates and error text can be compared in one step. Changing the lookup
 * makes earlier collections and enumerators stale, so the tests fetch fresh ones whenever they
 * need to read on.
 */
#include "framework/SerializableLookup.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace com::quennel::lumora;
using Kind = CollectionException::Kind;
using json = nlohmann::json;

namespace {

class TestLookup : public SerializableLookup<std::string, int> {};

// An unknown key gives an empty vector and not an exception, because indexing with an absent key
// returns a collection with no values.
std::vector<int> ValuesOf(const TestLookup& l, const std::string& key) {
    std::vector<int> out;
    for (int v : l[key]) out.push_back(v);
    return out;
}

std::vector<std::string> GroupKeys(const TestLookup& l) {
    std::vector<std::string> keys;
    for (const auto& g : l) keys.push_back(g.Key());
    return keys;
}

// Turns the exception into a comparable pair. If nothing is thrown, the failure is recorded
// without stopping the test, and the default pair is returned so that the caller's comparison can
// still run. Exceptions of other types pass through.
std::pair<Kind, std::string> Failure(const std::function<void()>& f) {
    try {
        f();
    } catch (const CollectionException& e) {
        return {e.kind(), e.what()};
    }
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

// The result expected from a collection, iterator or enumerator that was obtained before the
// lookup changed.
const std::pair<Kind, std::string> kChanged{Kind::InvalidOperation, "InvalidOperation_EnumFailedVersion"};

}  // namespace

TEST(SerializableLookupTest, OneKeyKeepsItsValuesInTheOrderAdded) {
    TestLookup l;
    l.Add("A", 1);
    l.Add("A", 2);
    l.Add("A", 3);
    EXPECT_EQ(ValuesOf(l, "A"), (std::vector<int>{1, 2, 3}));
    // A single-value read returns the newest value: 3 after adding 1, 2 and 3. Count is the number
    // of entries, so it is 3 although there is one key.
    int v = 0;
    EXPECT_TRUE(l.TryGetValue("A", v));
    EXPECT_EQ(v, 3);
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(GroupKeys(l), (std::vector<std::string>{"A"}));
    EXPECT_EQ(l["A"].Count(), 3);
    EXPECT_TRUE(l["A"].Contains(2));
    EXPECT_FALSE(l["A"].Contains(4));
}

TEST(SerializableLookupTest, GroupsFollowEachKeysFirstEntryAndDuplicatesStay) {
    TestLookup l;
    // B comes first, then A, then C. The later B and A entries join their existing groups without
    // moving them, and B keeps both of its equal values.
    for (auto [k, v] : std::vector<std::pair<std::string, int>>{{"B", 1}, {"A", 1}, {"B", 1}, {"C", 5}, {"A", 2}}) l.Add(k, v);
    EXPECT_EQ(GroupKeys(l), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(ValuesOf(l, "B"), (std::vector<int>{1, 1}));
    std::vector<int> viaGroup;
    for (const auto& g : l) {
        if (g.Key() == "A") {
            for (int x : g.Values()) viaGroup.push_back(x);
        }
    }
    EXPECT_EQ(viaGroup, (std::vector<int>{1, 2}));
    EXPECT_EQ(l["absent"].Count(), 0);
    EXPECT_FALSE(l.Contains("absent"));
    // Starts at 7 so that the 0 below proves a miss overwrites the output argument.
    int v = 7;
    EXPECT_FALSE(l.TryGetValue("absent", v));
    EXPECT_EQ(v, 0);
}

TEST(SerializableLookupTest, ValueCollectionIsReadOnlyAndGoesStaleWithTheLookup) {
    TestLookup l;
    l.Add("A", 1);
    l.Add("A", 2);
    auto values = l["A"];
    const std::pair<Kind, std::string> refused{Kind::NotSupported, TestLookup::kNotSupported};
    EXPECT_EQ(Failure([&] { values.Add(3); }), refused);
    EXPECT_EQ(Failure([&] { values.Remove(1); }), refused);
    EXPECT_EQ(Failure([&] { values.Clear(); }), refused);
    // Two values copied from index 1 fill slots 1 and 2 and leave slot 0 alone. From index 2 just
    // one slot remains, so the copy is refused.
    std::vector<int> copy(3);
    values.CopyTo(copy, 1);
    EXPECT_EQ(copy, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Failure([&] { values.CopyTo(copy, 2); }), std::make_pair(Kind::Argument, std::string("Arg_ArrayPlusOffTooSmall")));

    // The enumerator and the iterator must both be obtained before the change. That way the
    // failures below come from using them, not from creating them.
    auto groups = l.GetEnumerator();
    ASSERT_TRUE(groups.MoveNext());
    auto it = values.begin();
    l.TrimExcess();  // entries move: nothing may read them through the old collection
    l.Add("A", 3);
    EXPECT_EQ(Failure([&] { (void)*it; }), kChanged);
    EXPECT_EQ(Failure([&] { values.begin(); }), kChanged);
    EXPECT_EQ(Failure([&] { values.Contains(1); }), kChanged);
    EXPECT_EQ(Failure([&] { values.CopyTo(copy, 0); }), kChanged);
    EXPECT_EQ(Failure([&] { groups.MoveNext(); }), kChanged);
    // The lookup itself stays usable: a newly fetched collection sees the old values and the added
    // one.
    EXPECT_EQ(ValuesOf(l, "A"), (std::vector<int>{1, 2, 3}));
}

TEST(SerializableLookupTest, GrowsTrimsAndClears) {
    TestLookup l;
    for (int i = 0; i < 4; ++i) l.Add("k", i);
    // With four entries the bucket table has 7 slots. Trimming then cuts the entry tables to
    // exactly 4 without disturbing the order of the values.
    EXPECT_EQ(json(l)["buckets"].size(), 7u);
    l.TrimExcess();
    EXPECT_EQ(json(l)["entriesKey"].size(), 4u);
    EXPECT_EQ(ValuesOf(l, "k"), (std::vector<int>{0, 1, 2, 3}));
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
    EXPECT_FALSE(l.Contains("k"));
    l.TrimExcess();  // no buckets left at all
    EXPECT_FALSE(l.Contains("k"));
    EXPECT_EQ(l["k"].Count(), 0);
    // Adding has to work from the fully trimmed state, where the tables must be built up again.
    l.Add("k", 9);
    EXPECT_EQ(ValuesOf(l, "k"), (std::vector<int>{9}));
}

TEST(SerializableLookupTest, StoredTablesAreUsedAsTheyStand) {
    // Falls back to the working directory when the variable is unset.
    const char* root = std::getenv("VELMIRA_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/tests/fixtures/collections/test_lookup.json");
    ASSERT_TRUE(in);
    const json stored = json::parse(in);

    TestLookup loaded;
    stored.get_to(loaded);
    EXPECT_EQ(ValuesOf(loaded, "A"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ValuesOf(loaded, "門"), (std::vector<int>{7}));
    EXPECT_EQ(GroupKeys(loaded), (std::vector<std::string>{"A", "B", "門"}));

    TestLookup built;
    for (auto [k, v] : std::vector<std::pair<std::string, int>>{{"A", 1}, {"B", 10}, {"A", 2}, {"門", 7}, {"A", 3}, {"B", 20}}) {
        built.Add(k, v);
    }
    // Compares the tables themselves, not just the visible contents. A change to hashing, growth
    // or linking that alters the layout fails here, even if lookups still work.
    EXPECT_EQ(json(built), stored);

    json damaged = stored;
    damaged["entriesNext"][0] = 4;  // A's oldest entry points back at its newest: a loop
    EXPECT_EQ(Failure([&] { damaged.get_to(loaded); }).first, Kind::Argument);
    // The rejected load leaves the target with the six entries it already had.
    EXPECT_EQ(loaded.Count(), 6);
}
