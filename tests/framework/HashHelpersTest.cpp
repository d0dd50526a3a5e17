/*
 * Pins down the prime table behind the collection sizes and the two lookups that answer from it.
 * The table is checked by rule, with trial division, and by value, against a written-out list. The
 * lookups are then tried on entries, between entries and beyond the end. The last entry is also
 * the growth limit, so table and limit must change together.
 */
#include "framework/HashHelpers.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/CollectionException.h"

using com::quennel::lumora::CollectionException;
using com::quennel::lumora::HashHelpers;

TEST(HashHelpersTest, TableHoldsAscendingPrimesEndingAtTheLimit) {
    const auto& primes = HashHelpers::primes();
    for (std::size_t i = 0; i < primes.size(); ++i) {
        const std::int32_t p = primes[i];
        if (i > 0) {
            EXPECT_LT(primes[i - 1], p);
        }
        // Divisors up to the square root are enough, and the 64-bit square cannot wrap for a p
        // near the int32 limit.
        for (std::int32_t d = 2; static_cast<std::int64_t>(d) * d <= p; ++d) {
            ASSERT_NE(p % d, 0) << p << " is not prime";
        }
    }
    EXPECT_EQ(primes.back(), HashHelpers::MaxPrimeArrayLength);
    EXPECT_EQ(HashHelpers::GetMinPrime(), 3);
}

TEST(HashHelpersTest, TheTableIsTheOneStoredCollectionsWereSizedWith) {
    // Capacities are saved with the collections, so the exact values matter, not just primality.
    const std::vector<std::int32_t> expected = {
        3, 7, 11, 17, 23, 29, 37, 47, 59, 71, 89, 107, 131, 163, 197, 239, 293, 353, 431, 521, 631, 761, 919,
        1103, 1327, 1597, 1931, 2333, 2801, 3371, 4049, 4861, 5839, 7013, 8419, 10103, 12143, 14591, 17519,
        21023, 25229, 30293, 36353, 43627, 52361, 62851, 75431, 90523, 108631, 130363, 156437, 187751, 225307,
        270371, 324449, 389357, 467237, 560689, 672827, 807403, 968897, 1162687, 1395263, 1674319, 2009191,
        2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369, 8639249, 10367101, 12440537, 14928671,
        17914409, 21497293, 25796759, 30956117, 37147349, 44576837, 53492207, 64190669, 77028803, 92434613,
        110921543, 133105859, 159727031, 191672443, 230006941, 276008387, 331210079, 397452101, 476942527,
        572331049, 686797261, 824156741, 988988137, 1186785773, 1424142949, 1708971541, 2050765853, 2146435069};
    ASSERT_EQ(expected.size(), 104u);
    const auto& primes = HashHelpers::primes();
    EXPECT_EQ(std::vector<std::int32_t>(primes.begin(), primes.end()), expected);
}

TEST(HashHelpersTest, GetPrimeAndExpandPrime) {
    struct Case {
        std::int32_t min, prime;
    };
    // An entry is returned as is and a gap rounds up: 1104 is just past 1103 and gives 1327. One
    // past the last entry, the request itself comes back, even though 2146435070 is even.
    const Case primeCases[] = {{0, 3}, {3, 3}, {4, 7}, {14, 17}, {1104, 1327}, {2146435069, 2146435069}, {2146435070, 2146435070}};
    for (const Case& c : primeCases) EXPECT_EQ(HashHelpers::GetPrime(c.min), c.prime) << c.min;

    // The results fit doubling and rounding up: 3 gives 6, then 7; 17 gives 34, then 37. Twice
    // 1100000000 no longer fits an int32, and the answer is held at the limit.
    const Case expandCases[] = {{3, 7}, {7, 17}, {17, 37}, {1100000000, HashHelpers::MaxPrimeArrayLength}};
    for (const Case& c : expandCases) EXPECT_EQ(HashHelpers::ExpandPrime(c.min), c.prime) << c.min;
}

TEST(HashHelpersTest, NegativeRequestsOverflowTheCapacity) {
    // The unary plus turns both lambdas into the same function pointer type, which the braced list
    // needs to deduce its element type. At the limit there is no larger size to grow to, so
    // ExpandPrime throws.
    for (auto call : {+[] { HashHelpers::GetPrime(-1); }, +[] { HashHelpers::ExpandPrime(HashHelpers::MaxPrimeArrayLength); }}) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const CollectionException& e) {
            EXPECT_EQ(e.kind(), CollectionException::Kind::Argument);
            EXPECT_STREQ(e.what(), "Arg_HTCapacityOverflow");
        }
    }
}
