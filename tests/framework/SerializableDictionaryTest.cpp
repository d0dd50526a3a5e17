/*
 * Checks a hash map that keeps its entries in parallel arrays and can be stored as JSON with its
 * buckets, chains and free list intact. Many tests convert the map to JSON to see this layout,
 * which the public calls do not show. Entry order, reuse of freed entries and the string hash are
 * all part of the stored form, so a change to any of them shows up here. The later tests cover the
 * type-erased view, loading of stored and damaged tables, and the debug views.
 */
#include "framework/SerializableDictionary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "framework/DictionaryKeyCollectionDebugView.h"
#include "framework/DictionaryValueCollectionDebugView.h"
#include "framework/IDictionaryDebugView.h"

using namespace com::quennel::lumora;
using Kind = CollectionException::Kind;
using json = nlohmann::json;

namespace {

class TestDictionary : public SerializableDictionary<std::string, int> {};
using Pair = TestDictionary::Pair;

// Counts hash requests, so a test can tell whether a table was rebuilt.
class CountingComparer : public IEqualityComparer<std::string> {
public:
    bool Equals(const std::string& x, const std::string& y) const override { return x == y; }
    std::int32_t GetHashCode(const std::string& value) const override {
        // The method is const because the interface asks for it, so the counter it changes has to
        // be mutable.
        ++hashes;
        return EqualityComparer<std::string>::Hash(value);
    }
    mutable int hashes = 0;
};
// The map hands out its own member as the comparer, so the comparer lives as long as the map.
// Members are built after the base class, so it can be used only once the base constructor has
// finished.
class CountingDictionary : public SerializableDictionary<std::string, int> {
public:
    const IEqualityComparer<std::string>& Comparer() const override { return comparer; }
    CountingComparer comparer;
};

struct Thing {};
// Pointer keys allow a null key, which a string key cannot express. The missing-key test relies on
// this.
class ByAddress : public IEqualityComparer<const Thing*> {
public:
    bool Equals(const Thing* const& x, const Thing* const& y) const override { return x == y; }
    // A constant hash is valid, since equal keys then surely have equal hashes. It puts all the
    // keys in one chain and leaves Equals to tell them apart.
    std::int32_t GetHashCode(const Thing* const&) const override { return 1; }
};
class ThingDictionary : public SerializableDictionary<const Thing*, int> {
public:
    const IEqualityComparer<const Thing*>& Comparer() const override { return comparer; }
    ByAddress comparer;
};

// The JSON form holds the raw arrays and counters, which lets tests check sizes and free-list
// state.
json Stored(const TestDictionary& d) { return d; }

std::vector<std::string> KeysInOrder(const TestDictionary& d) {
    std::vector<std::string> keys;
    for (const auto& kv : d) keys.push_back(kv.Key);
    return keys;
}

// Runs `f` and returns the kind and text of the CollectionException it throws.
std::pair<Kind, std::string> Failure(const std::function<void()>& f) {
    try {
        f();
    } catch (const CollectionException& e) {
        return {e.kind(), e.what()};
    }
    // Reached only when nothing was thrown. The failure is recorded here, and the caller still
    // gets a default pair to compare. Exceptions of other types pass through and fail the test by
    // themselves.
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

json Fixture(const std::string& name) {
    // Without the environment variable the path is relative to the working directory. A missing
    // file is reported by name first, and the parse of the empty stream then throws and ends the
    // test.
    const char* root = std::getenv("VELMIRA_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/tests/fixtures/collections/" + name);
    EXPECT_TRUE(in) << name;
    return json::parse(in);
}

}  // namespace

TEST(SerializableDictionaryTest, GrowsThroughThePrimeTable) {
    TestDictionary d;
    // A new map already has three buckets before the first Add.
    EXPECT_EQ(Stored(d)["buckets"].size(), 3u);
    // Sizes after each added key. Three entries fill the first table, so the fourth key brings 7,
    // and the eighth finds 7 full and brings 17. The numbers fit doubling and then taking the next
    // prime in the table: 6 gives 7, and 14 gives 17.
    const std::size_t expected[] = {3, 3, 3, 7, 7, 7, 7, 17};
    for (int i = 0; i < 8; ++i) {
        d.Add("k" + std::to_string(i), i);
        const json s = Stored(d);
        EXPECT_EQ(s["buckets"].size(), expected[i]) << "after key " << i + 1;
        EXPECT_EQ(s["entriesKey"].size(), expected[i]);
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(d["k" + std::to_string(i)], i);
    // Growing must not reorder the entries: enumeration follows entry positions, not buckets.
    EXPECT_EQ(KeysInOrder(d), (std::vector<std::string>{"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7"}));
}

TEST(SerializableDictionaryTest, RemovedEntriesAreReusedInPlaceLastFreedFirst) {
    TestDictionary d;
    // The keys take entries 0 to 3 in this order. Removing b frees entry 1 and removing d frees
    // entry 3, which then heads the free list.
    for (const char* k : {"a", "b", "c", "d"}) d.Add(k, 1);
    EXPECT_TRUE(d.Remove("b"));
    EXPECT_TRUE(d.Remove("d"));
    // A second removal finds nothing, so entry 1 is not put on the free list twice.
    EXPECT_FALSE(d.Remove("b"));
    EXPECT_EQ(d.Count(), 2);
    EXPECT_EQ(Stored(d)["freeCount"], 2);

    d.Add("x", 2);  // takes entry 3, freed last
    d.Add("y", 3);  // takes entry 1
    EXPECT_EQ(KeysInOrder(d), (std::vector<std::string>{"a", "y", "c", "x"}));
    const json s = Stored(d);
    // The stored count covers every entry used so far, freed ones included. It was already 4 while
    // Count() gave 4 - 2 = 2, and reuse leaves it at 4.
    EXPECT_EQ(s["count"], 4);
    EXPECT_EQ(s["freeCount"], 0);
    // -1 marks the end of the free list, so here the list is empty.
    EXPECT_EQ(s["freeList"], -1);
    EXPECT_FALSE(d.ContainsKey("b"));
    EXPECT_EQ(d["y"], 3);
}

TEST(SerializableDictionaryTest, AddRefusesDuplicatesWhileTheIndexerOverwrites) {
    TestDictionary d;
    d.Add("a", 1);
    EXPECT_EQ(Failure([&] { d.Add("a", 2); }), std::make_pair(Kind::Argument, std::string("Argument_AddingDuplicate")));
    // Set is the writing half of the indexer: it replaces the value of a present key and adds an
    // absent one, so the map ends with two keys.
    d.Set("a", 3);
    d.Set("b", 4);
    EXPECT_EQ(d["a"], 3);
    EXPECT_EQ(d.Count(), 2);

    EXPECT_EQ(Failure([&] { (void)d["missing"]; }).first, Kind::KeyNotFound);
    // Starting from 99 shows that a miss writes the default value into the output instead of
    // leaving it untouched.
    int value = 99;
    EXPECT_FALSE(d.TryGetValue("missing", value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(d.TryGetValue("b", value));
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(d.ContainsValue(4));
    // The value 1 was overwritten by 3, so a search by value must no longer find it.
    EXPECT_FALSE(d.ContainsValue(1));
}

TEST(SerializableDictionaryTest, PairsMatchOnKeyAndValue) {
    TestDictionary d;
    d.Add(Pair{"a", 1});
    EXPECT_TRUE(d.Contains(Pair{"a", 1}));
    EXPECT_FALSE(d.Contains(Pair{"a", 2}));
    // The key is present but its value differs, so nothing is removed, as the next line confirms.
    EXPECT_FALSE(d.Remove(Pair{"a", 2}));
    EXPECT_TRUE(d.ContainsKey("a"));
    EXPECT_TRUE(d.Remove(Pair{"a", 1}));
    EXPECT_EQ(d.Count(), 0);
}

TEST(SerializableDictionaryTest, ChangingTheMapFailsTheNextEnumerationStep) {
    struct Case {
        const char* change;
        std::function<void(TestDictionary&)> apply;
    };
    // One case for each kind of change. Even an overwrite, which adds and removes nothing, has to
    // stop a running enumeration.
    const Case cases[] = {
        {"add", [](TestDictionary& d) { d.Add("new", 1); }},
        {"overwrite", [](TestDictionary& d) { d.Set("a", 7); }},
        {"remove", [](TestDictionary& d) { d.Remove("b"); }},
        {"clear", [](TestDictionary& d) { d.Clear(); }},
    };
    const std::pair<Kind, std::string> failed{Kind::InvalidOperation, "InvalidOperation_EnumFailedVersion"};
    for (const Case& c : cases) {
        // Each case needs its own map and enumerators, since an enumerator that has failed once
        // would tell nothing about the next change.
        TestDictionary d;
        d.Add("a", 1);
        d.Add("b", 2);
        auto pairs = d.GetEnumerator();
        auto keys = d.Keys().GetEnumerator();
        auto values = d.Values().GetEnumerator();
        ASSERT_TRUE(pairs.MoveNext());
        ASSERT_TRUE(keys.MoveNext());
        c.apply(d);
        EXPECT_EQ(Failure([&] { pairs.MoveNext(); }), failed) << c.change;
        EXPECT_EQ(Failure([&] { keys.MoveNext(); }), failed) << c.change;
        // This enumerator had not moved before the change, so even its first step has to fail.
        EXPECT_EQ(Failure([&] { values.MoveNext(); }), failed) << c.change;
    }
    // What changes nothing leaves the walk alone.
    TestDictionary d;
    d.Add("a", 1);
    auto pairs = d.GetEnumerator();
    // Removing an absent key is not a change, so the enumerator made before it carries on to the
    // end.
    d.Remove("absent");
    EXPECT_TRUE(pairs.MoveNext());
    EXPECT_EQ(pairs.Current(), (Pair{"a", 1}));
    EXPECT_FALSE(pairs.MoveNext());
}

TEST(SerializableDictionaryTest, TrimExcessShrinksToTheLiveEntriesInOrder) {
    TestDictionary d;
    for (int i = 0; i < 8; ++i) d.Add("k" + std::to_string(i), i);
    d.Remove("k1");
    d.Remove("k4");
    d.Remove("k6");
    // Eight keys less three leaves five live entries. They are packed into entries 0 to 4 in their
    // old order, and the table shrinks from 17 to exactly 5.
    d.TrimExcess();
    const json s = Stored(d);
    EXPECT_EQ(s["buckets"].size(), 5u);
    EXPECT_EQ(s["entriesHashCode"].size(), 5u);
    EXPECT_EQ(s["count"], 5);
    EXPECT_EQ(s["freeCount"], 0);
    EXPECT_EQ(KeysInOrder(d), (std::vector<std::string>{"k0", "k2", "k3", "k5", "k7"}));
    // The bucket count has changed, so each lookup shows that the chains were rebuilt for the new
    // size.
    for (int i : {0, 2, 3, 5, 7}) EXPECT_EQ(d["k" + std::to_string(i)], i);
    // All five entries are taken and the free list is empty, so this Add grows the table: 5
    // doubled is 10, and the next prime is 11.
    d.Add("more", 9);  // full again: grows
    EXPECT_EQ(Stored(d)["buckets"].size(), 11u);
    EXPECT_EQ(d["more"], 9);
}

TEST(SerializableDictionaryTest, TrimmedEmptyMapStillAnswers) {
    // Trimming an empty map leaves no buckets at all; lookups must not take a modulo of zero.
    TestDictionary d;
    d.TrimExcess();
    EXPECT_EQ(Stored(d)["buckets"].size(), 0u);
    EXPECT_FALSE(d.ContainsKey("a"));
    EXPECT_FALSE(d.Remove("a"));
    int v = 0;
    EXPECT_FALSE(d.TryGetValue("a", v));
    // The first Add has to allocate buckets again before it can place the key, and it goes back to
    // the initial three.
    d.Add("a", 1);
    EXPECT_EQ(Stored(d)["buckets"].size(), 3u);
    EXPECT_EQ(d["a"], 1);
}

TEST(SerializableDictionaryTest, KeyAndValueViewsAreLiveAndReadOnly) {
    TestDictionary d;
    // Both references are taken while the map is empty, so the items seen below prove that the
    // views read the map and hold no copy.
    const auto& keys = d.Keys();
    const auto& values = d.Values();
    d.Add("a", 1);
    d.Add("b", 2);
    EXPECT_EQ(keys.Count(), 2);
    EXPECT_TRUE(keys.Contains("b"));
    EXPECT_TRUE(values.Contains(2));
    std::vector<std::string> seen;
    for (const auto& k : keys) seen.push_back(k);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    std::vector<int> vs;
    for (int v : values) vs.push_back(v);
    EXPECT_EQ(vs, (std::vector<int>{1, 2}));

    // The views come back as const references. The cast removes the const so that the changing
    // methods can be called and their run-time refusal checked.
    auto& keyView = const_cast<TestDictionary::KeyCollection&>(keys);
    auto& valueView = const_cast<TestDictionary::ValueCollection&>(values);
    const std::pair<Kind, std::string> keySet{Kind::NotSupported, "NotSupported_KeyCollectionSet"};
    const std::pair<Kind, std::string> valueSet{Kind::NotSupported, "NotSupported_ValueCollectionSet"};
    EXPECT_EQ(Failure([&] { keyView.Add("c"); }), keySet);
    EXPECT_EQ(Failure([&] { keyView.Remove("a"); }), keySet);
    EXPECT_EQ(Failure([&] { keyView.Clear(); }), keySet);
    EXPECT_EQ(Failure([&] { valueView.Add(3); }), valueSet);
    EXPECT_EQ(Failure([&] { valueView.Remove(1); }), valueSet);
    EXPECT_EQ(Failure([&] { valueView.Clear(); }), valueSet);
    // None of the refused calls may have touched the map behind the views.
    EXPECT_EQ(d.Count(), 2);
}

TEST(SerializableDictionaryTest, CopyToChecksTheTargetArray) {
    TestDictionary d;
    d.Add("a", 1);
    d.Add("b", 2);
    d.Add("c", 3);
    // This leaves a gap at entry 1, which the copies must skip, so two items are written and not
    // three.
    d.Remove("b");

    std::vector<Pair> pairs(4);
    // Index 2 in an array of four leaves exactly the two places needed.
    d.CopyTo(pairs, 2);
    EXPECT_EQ(pairs[2], (Pair{"a", 1}));
    EXPECT_EQ(pairs[3], (Pair{"c", 3}));
    std::vector<std::string> keys(2);
    d.Keys().CopyTo(std::span<std::string>(keys), 0);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "c"}));

    const std::pair<Kind, std::string> outside{Kind::ArgumentOutOfRange, "ArgumentOutOfRange_Index"};
    const std::pair<Kind, std::string> tooSmall{Kind::Argument, "Arg_ArrayPlusOffTooSmall"};
    // The array has four places. -1 and 5 lie outside it, while 3 is a valid index with room for
    // just one of the two items, so it gets the other error.
    EXPECT_EQ(Failure([&] { d.CopyTo(pairs, -1); }), outside);
    EXPECT_EQ(Failure([&] { d.CopyTo(pairs, 5); }), outside);
    EXPECT_EQ(Failure([&] { d.CopyTo(pairs, 3); }), tooSmall);
    std::vector<int> values(1);
    EXPECT_EQ(Failure([&] { d.Values().CopyTo(std::span<int>(values), 0); }), tooSmall);
}

TEST(SerializableDictionaryTest, TypeErasedCopyRefusesArraysOfTheWrongShape) {
    TestDictionary d;
    d.Add("a", 1);
    auto view = d.NonGeneric();
    const IErasedCollection& keys = view.Keys();
    struct Case {
        const char* name;
        std::function<void()> copy;
        Kind kind;
        const char* text;
    };
    // Each bad target breaks one rule: the grid has two dimensions, and the next array has four
    // places but starts at 1.
    ErasedArray grid(typeid(std::any), {2, 2}, {0, 0});
    ErasedArray fromOne(typeid(std::any), {4}, {1});
    auto ints = ErasedArray::Of<int>(4);
    // With one place, index 2 is beyond the end and counts as out of range. Index 1 equals the
    // length, which is allowed as an index, but leaves no room for the single item.
    auto small = ErasedArray::Of<std::any>(1);
    const Case cases[] = {
        {"absent", [&] { view.CopyTo(nullptr, 0); }, Kind::ArgumentNull, "array"},
        {"two dimensions", [&] { view.CopyTo(&grid, 0); }, Kind::Argument, "Arg_RankMultiDimNotSupported"},
        {"lower bound 1", [&] { view.CopyTo(&fromOne, 0); }, Kind::Argument, "Arg_NonZeroLowerBound"},
        {"element type", [&] { view.CopyTo(&ints, 0); }, Kind::Argument, "Argument_InvalidArrayType"},
        {"index", [&] { view.CopyTo(&small, 2); }, Kind::ArgumentOutOfRange, "ArgumentOutOfRange_Index"},
        {"room", [&] { view.CopyTo(&small, 1); }, Kind::Argument, "Arg_ArrayPlusOffTooSmall"},
        {"keys into ints", [&] { keys.CopyTo(&ints, 0); }, Kind::Argument, "Argument_InvalidArrayType"},
        {"keys, two dimensions", [&] { keys.CopyTo(&grid, 0); }, Kind::Argument, "Arg_RankMultiDimNotSupported"},
    };
    for (const Case& c : cases) EXPECT_EQ(Failure(c.copy), std::make_pair(c.kind, std::string(c.text))) << c.name;

    // The map's items can be copied as typed pairs, as DictionaryEntry values or as std::any, each
    // checked below. The key view writes into an array of the key type.
    auto asPairs = ErasedArray::Of<Pair>(1);
    auto asEntries = ErasedArray::Of<DictionaryEntry>(1);
    auto asAny = ErasedArray::Of<std::any>(2);
    auto asKeys = ErasedArray::Of<std::string>(1);
    view.CopyTo(&asPairs, 0);
    view.CopyTo(&asEntries, 0);
    view.CopyTo(&asAny, 1);
    keys.CopyTo(&asKeys, 0);
    EXPECT_EQ(std::any_cast<Pair>(asPairs.GetValue(0)), (Pair{"a", 1}));
    // Two casts are needed: the array gives an any holding the entry, and the entry's Key is
    // itself an any.
    EXPECT_EQ(std::any_cast<std::string>(std::any_cast<DictionaryEntry>(asEntries.GetValue(0)).Key), "a");
    EXPECT_EQ(std::any_cast<Pair>(asAny.GetValue(1)), (Pair{"a", 1}));
    EXPECT_EQ(std::any_cast<std::string>(asKeys.GetValue(0)), "a");
}

TEST(SerializableDictionaryTest, TypeErasedViewChecksKeyAndValueTypes) {
    TestDictionary d;
    auto view = d.NonGeneric();
    // Calling through the interface reference makes sure that the type-erased methods are the ones
    // tested.
    IErasedDictionary& any = view;
    // The key must be a real std::string. A bare literal would be held as const char*, which is
    // another type to std::any.
    any.Add(std::string("a"), 1);
    any.Set(std::string("b"), 2);
    EXPECT_EQ(d["a"], 1);
    EXPECT_EQ(std::any_cast<int>(any.Get(std::string("b"))), 2);
    // A miss gives an empty any here, whereas the typed indexer throws. A key of another type, as
    // on the next line, is treated as a miss too.
    EXPECT_FALSE(any.Get(std::string("zz")).has_value());
    EXPECT_FALSE(any.Get(42).has_value());
    EXPECT_TRUE(any.Contains(std::string("a")));
    EXPECT_FALSE(any.Contains(42));

    const std::pair<Kind, std::string> wrongType{Kind::Argument, "Arg_WrongType"};
    // Writing is stricter than reading: a key or value of the wrong type throws instead of being
    // ignored.
    EXPECT_EQ(Failure([&] { any.Set(42, 1); }), wrongType);
    EXPECT_EQ(Failure([&] { any.Set(std::string("c"), std::string("one")); }), wrongType);
    EXPECT_EQ(Failure([&] { any.Add(3.5, 1); }), wrongType);
    EXPECT_EQ(Failure([&] { any.Add(std::string("a"), 5); }), std::make_pair(Kind::Argument, std::string("Argument_AddingDuplicate")));
    // An empty any plays the part of null, for the key here and for the value on the next line,
    // and the error text names the argument.
    EXPECT_EQ(Failure([&] { any.Get(std::any()); }), std::make_pair(Kind::ArgumentNull, std::string("key")));
    EXPECT_EQ(Failure([&] { any.Set(std::string("c"), std::any()); }), std::make_pair(Kind::ArgumentNull, std::string("value")));
    // Still two entries, so none of the refused writes left anything behind.
    EXPECT_EQ(d.Count(), 2);

    any.Remove(42);  // another key type: nothing to remove
    any.Remove(std::string("a"));
    EXPECT_EQ(d.Count(), 1);
    EXPECT_EQ(any.Count(), 1);
    any.Clear();
    EXPECT_EQ(d.Count(), 0);
}

TEST(SerializableDictionaryTest, TypeErasedEnumeratorsRefuseTheCurrentItemOutsideTheWalk) {
    TestDictionary d;
    d.Add("a", 1);
    auto view = d.NonGeneric();
    const std::pair<Kind, std::string> cantHappen{Kind::InvalidOperation, "InvalidOperation_EnumOpCantHappen"};

    auto entries = view.GetDictionaryEnumerator();
    // The enumerator starts before the first item, so there is no current item until MoveNext has
    // succeeded.
    EXPECT_EQ(Failure([&] { entries->Current(); }), cantHappen);
    EXPECT_EQ(Failure([&] { entries->Key(); }), cantHappen);
    ASSERT_TRUE(entries->MoveNext());
    EXPECT_EQ(std::any_cast<std::string>(entries->Key()), "a");
    EXPECT_EQ(std::any_cast<int>(std::any_cast<DictionaryEntry>(entries->Current()).Value), 1);
    EXPECT_FALSE(entries->MoveNext());
    // After the walk has ended, the current item is refused in the same way as before it began.
    EXPECT_EQ(Failure([&] { entries->Entry(); }), cantHappen);
    // Reset goes back to before the first item, so reading needs another MoveNext.
    entries->Reset();
    EXPECT_EQ(Failure([&] { entries->Value(); }), cantHappen);

    auto pairs = view.GetErasedEnumerator();
    ASSERT_TRUE(pairs->MoveNext());
    EXPECT_EQ(std::any_cast<Pair>(pairs->Current()), (Pair{"a", 1}));
    auto keys = view.Keys().GetErasedEnumerator();
    EXPECT_EQ(Failure([&] { keys->Current(); }), cantHappen);
    ASSERT_TRUE(keys->MoveNext());
    EXPECT_EQ(std::any_cast<std::string>(keys->Current()), "a");
    EXPECT_FALSE(keys->MoveNext());
    EXPECT_EQ(Failure([&] { keys->Current(); }), cantHappen);

    // The pairs enumerator is still in use, so the key added here makes its next step fail with
    // the version error.
    d.Add("b", 2);
    EXPECT_EQ(Failure([&] { pairs->MoveNext(); }), std::make_pair(Kind::InvalidOperation, std::string("InvalidOperation_EnumFailedVersion")));
}

TEST(SerializableDictionaryTest, MissingKeysAreRefusedByEveryKeyedOperation) {
    ThingDictionary d;
    const Thing thing;
    d.Add(&thing, 1);
    int v = 0;
    // Both the reading and the writing operations are listed, because a lookup with a null key
    // must throw and not just report a miss.
    const std::function<void()> uses[] = {
        [&] { d.Add(nullptr, 1); },
        [&] { d.Set(nullptr, 1); },
        [&] { (void)d[nullptr]; },
        [&] { d.Remove(nullptr); },
        [&] { d.ContainsKey(nullptr); },
        [&] { d.TryGetValue(nullptr, v); },
    };
    for (const auto& use : uses) EXPECT_EQ(Failure(use), std::make_pair(Kind::ArgumentNull, std::string("key")));
    // The one real entry keeps its value, so the refused calls changed nothing.
    EXPECT_EQ(d[&thing], 1);
}

TEST(SerializableDictionaryTest, StoredTableComesBackWithoutARehash) {
    CountingDictionary original;
    // Key number i lands in entry i, so removing key2 below leaves entry 2 free in the stored
    // table.
    for (int i = 0; i < 6; ++i) original.Add("key" + std::to_string(i), i * 10);
    original.Remove("key2");
    const std::string text = json(original).dump();

    CountingDictionary restored;
    restored.comparer.hashes = 0;
    json::parse(text).get_to(restored);
    // Loading takes the stored hash codes and chains as they are. A single hash request would mean
    // that the table had been rebuilt.
    EXPECT_EQ(restored.comparer.hashes, 0);
    // Comparing the JSON forms covers the bucket, chain and free-list state as well as the
    // contents.
    EXPECT_EQ(json(restored), json(original));

    EXPECT_EQ(restored["key5"], 50);
    EXPECT_EQ(restored.comparer.hashes, 1);  // one lookup, one hash: the chains were used as stored
    EXPECT_FALSE(restored.ContainsKey("key2"));
    restored.Add("new", 7);  // takes the freed entry
    EXPECT_EQ(json(restored)["entriesKey"][2], "new");

    // An enumeration started before a reload fails its next step; one after it starts over.
    auto e = restored.GetEnumerator();
    // The text is the same as before, so even a reload that changes no contents has to invalidate
    // enumerators.
    json::parse(text).get_to(restored);
    EXPECT_EQ(Failure([&] { e.MoveNext(); }).first, Kind::InvalidOperation);
    auto fresh = restored.GetEnumerator();
    EXPECT_TRUE(fresh.MoveNext());
}

TEST(SerializableDictionaryTest, TablesWrittenByAnotherWriterAreReadAndMatched) {
    // make_tables.py builds this table from the same operations, hashing texts with FNV-1a.
    const json stored = Fixture("test_dictionary.json");
    TestDictionary loaded;
    stored.get_to(loaded);
    EXPECT_EQ(loaded["章节一"], 1);
    EXPECT_EQ(loaded["線索"], 6);
    EXPECT_EQ(loaded["epsilon"], 50);
    EXPECT_FALSE(loaded.ContainsKey("beta"));
    // Seven keys were added, two removed and one added again: 7 - 2 + 1 = 6.
    EXPECT_EQ(loaded.Count(), 6);

    // The order of these steps matters, since it decides the layout. The seven keys fill entries 0
    // to 6, beta frees entry 2 and delta entry 4, and epsilon takes entry 4 as the last one freed.
    // Entry 2 stays free.
    TestDictionary built;
    int n = 0;
    for (const char* k : {"章节一", "alpha", "beta", "gamma", "delta", "線索", "omega"}) built.Add(k, ++n);
    built.Remove("beta");
    built.Remove("delta");
    built.Add("epsilon", 50);
    // Equality of the whole table shows that both writers agree on hashes, buckets, chains and
    // free list, not just on contents.
    EXPECT_EQ(json(built), stored);
}

TEST(SerializableDictionaryTest, DamagedStoredTablesAreRefusedAndTheMapKept) {
    const json good = Fixture("test_dictionary.json");
    struct Case {
        const char* damage;
        std::function<void(json&)> apply;
    };
    // The good table has seven entries with one of them, entry 2, free. That makes a count of 9
    // too large for the arrays, a free count of 2 too high, and entry 0 a live entry that the free
    // list may not point to. Adding 1 to a hash code changes its remainder by 7, so the entry no
    // longer belongs to the chain it is in.
    const Case cases[] = {
        {"bucket beyond the entries", [](json& j) { j["buckets"][0] = 40; }},
        {"chain loop", [](json& j) { j["entriesNext"][0] = 4; }},
        {"count beyond the arrays", [](json& j) { j["count"] = 9; }},
        {"short key array", [](json& j) { j["entriesKey"].erase(0); }},
        {"short bucket array", [](json& j) { j["buckets"].erase(0); }},
        {"free count too high", [](json& j) { j["freeCount"] = 2; }},
        {"free list into a live entry", [](json& j) { j["freeList"] = 0; }},
        {"entry in the wrong bucket", [](json& j) { j["entriesHashCode"][0] = j["entriesHashCode"][0].get<int>() + 1; }},
        {"negative count", [](json& j) { j["count"] = -1; }},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so the faults do not add up.
        json damaged = good;
        c.apply(damaged);
        TestDictionary d;
        // The map holds an entry before the load, so the checks below can show that a refused
        // table leaves the old contents usable.
        d.Add("kept", 1);
        EXPECT_EQ(Failure([&] { damaged.get_to(d); }).first, Kind::Argument) << c.damage;
        EXPECT_EQ(d.Count(), 1) << c.damage;
        EXPECT_EQ(d["kept"], 1) << c.damage;
    }
}

TEST(SerializableDictionaryTest, StringHashIsFnv1aOfTheUtf8Bytes) {
    // Published FNV-1a test vectors: stored tables depend on these never changing.
    EXPECT_EQ(static_cast<std::uint32_t>(EqualityComparer<std::string>::Hash("")), 0x811C9DC5u);
    // The hash is a signed 32-bit value, and results such as this one have the top bit set, so it
    // is cast to unsigned before it is compared.
    EXPECT_EQ(static_cast<std::uint32_t>(EqualityComparer<std::string>::Hash("a")), 0xE40C292Cu);
    EXPECT_EQ(static_cast<std::uint32_t>(EqualityComparer<std::string>::Hash("foobar")), 0xBF9CF968u);
    // The two zeros compare equal although their bits differ, so as keys they must share a hash,
    // or a lookup with one would miss the other.
    EXPECT_EQ(EqualityComparer<double>::Hash(0.0), EqualityComparer<double>::Hash(-0.0));
    // Both 32-bit halves of -1 are all ones, and combining them with exclusive or gives 0.
    EXPECT_EQ(EqualityComparer<std::int64_t>::Hash(-1), 0);
}

TEST(SerializableDictionaryTest, DebugViewsListTheItemsInEntryOrder) {
    TestDictionary d;
    d.Add("a", 1);
    d.Add("b", 2);
    d.Add("c", 3);
    d.Remove("a");
    // The new key takes entry 0, freed by a, so z is listed first although it was added last.
    d.Add("z", 26);
    // The extra parentheses keep the comma between the template arguments from being read as a
    // separator of macro arguments.
    EXPECT_EQ((IDictionaryDebugView<std::string, int>(d).Items()), (std::vector<Pair>{{"z", 26}, {"b", 2}, {"c", 3}}));
    EXPECT_EQ((DictionaryKeyCollectionDebugView<std::string, int>(d.Keys()).Items()), (std::vector<std::string>{"z", "b", "c"}));
    EXPECT_EQ((DictionaryValueCollectionDebugView<std::string, int>(d.Values()).Items()), (std::vector<int>{26, 2, 3}));
}
