/*
 * Checks tuples of two to four items: their printed form, equality, hash, JSON form and use as
 * dictionary keys. The local types derive from the template and inherit its constructors, so the
 * behaviour tested comes from the base. The dictionary test ties the parts together, since finding
 * a key built separately needs equal tuples to have equal hashes.
 */
#include "framework/SerializableTuple.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "framework/SerializableDictionary.h"

using namespace com::quennel::lumora;

namespace {

struct IntText : SerializableTuple<int, std::string> {
    using SerializableTuple::SerializableTuple;
};
struct Three : SerializableTuple<int, int, int> {
    using SerializableTuple::SerializableTuple;
};
struct Four : SerializableTuple<int, int, int, int> {
    using SerializableTuple::SerializableTuple;
};
struct Mixed : SerializableTuple<bool, double, std::string, std::int64_t> {
    using SerializableTuple::SerializableTuple;
};

class TupleKeyed : public SerializableDictionary<IntText, int> {};

}  // namespace

TEST(SerializableTupleTest, PrintsItsItemsInParentheses) {
    EXPECT_EQ(IntText(1, "a").ToString(), "(1, a)");
    EXPECT_EQ(Three(1, 2, 3).ToString(), "(1, 2, 3)");
    // A bool prints as True with a capital, and text appears without quotes.
    EXPECT_EQ(Mixed(true, 1.5, "章", -4).ToString(), "(True, 1.5, 章, -4)");
}

TEST(SerializableTupleTest, EqualityIsItemByItem) {
    EXPECT_TRUE(IntText(1, "a").Equals(IntText(1, "a")));
    EXPECT_FALSE(IntText(1, "a").Equals(IntText(2, "a")));
    EXPECT_FALSE(IntText(1, "a").Equals(IntText(1, "b")));
    EXPECT_FALSE(Four(1, 2, 3, 4) == Four(1, 2, 3, 5));
    EXPECT_TRUE(Four(1, 2, 3, 4) == Four(1, 2, 3, 4));
}

TEST(SerializableTupleTest, HashCombinesTheItemHashes) {
    // Integers hash to themselves, so the combination can be followed by hand.
    struct Two : SerializableTuple<int, int> {
        using SerializableTuple::SerializableTuple;
    };
    // Each step multiplies by 33 and then applies xor: 33 ^ 2 is 35. A third item repeats the step
    // on that result: 35 * 33 = 1155, and 1155 ^ 3 = 1152.
    EXPECT_EQ(Two(1, 2).GetHashCode(), (1 * 33) ^ 2);
    EXPECT_EQ(Three(1, 2, 3).GetHashCode(), (((1 * 33) ^ 2) * 33) ^ 3);
    // Four items are hashed as two pairs which are then combined, not item by item: 1155 ^ (99 ^
    // 4) = 1252. Continuing from the three-item hash would give 38020.
    EXPECT_EQ(Four(1, 2, 3, 4).GetHashCode(), (((1 * 33) ^ 2) * 33) ^ (3 * 33) ^ 4);
    // 32-bit wrapping, no overflow trap.
    EXPECT_EQ(Two(0x7FFFFFFF, 0).GetHashCode(), static_cast<std::int32_t>(0x7FFFFFFFu * 33u));
    EXPECT_EQ(IntText(5, "x").GetHashCode(), IntText(5, "x").GetHashCode());
    EXPECT_NE(IntText(5, "x").GetHashCode(), IntText(5, "y").GetHashCode());
}

TEST(SerializableTupleTest, RoundTripsAndServesAsAMapKey) {
    const nlohmann::json j = IntText(7, "seven");
    EXPECT_EQ(j, nlohmann::json::parse(R"({"item1":7,"item2":"seven"})"));
    const auto back = j.get<IntText>();
    EXPECT_EQ(back.Item1(), 7);
    EXPECT_EQ(back.Item2(), "seven");

    TupleKeyed map;
    map.Add(IntText(1, "a"), 10);
    // A separately built but equal key replaces the value, so 10 becomes 11 and the count stays at
    // 2.
    map.Set(IntText(1, "a"), 11);
    map.Add(IntText(1, "b"), 12);
    EXPECT_EQ(map.Count(), 2);
    EXPECT_EQ(map[IntText(1, "a")], 11);
}
