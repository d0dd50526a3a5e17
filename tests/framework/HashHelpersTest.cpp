#include "framework/HashHelpers.h"

#include <gtest/gtest.h>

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
        for (std::int32_t d = 2; static_cast<std::int64_t>(d) * d <= p; ++d) {
            ASSERT_NE(p % d, 0) << p << " is not prime";
        }
    }
    EXPECT_EQ(primes.back(), HashHelpers::MaxPrimeArrayLength);
    EXPECT_EQ(HashHelpers::GetMinPrime(), 3);
}

TEST(HashHelpersTest, GetPrimeAndExpandPrime) {
    struct Case {
        std::int32_t min, prime;
    };
    const Case primeCases[] = {{0, 3}, {3, 3}, {4, 7}, {14, 17}, {1104, 1327}, {2146435069, 2146435069}, {2146435070, 2146435070}};
    for (const Case& c : primeCases) EXPECT_EQ(HashHelpers::GetPrime(c.min), c.prime) << c.min;

    const Case expandCases[] = {{3, 7}, {7, 17}, {17, 37}, {1100000000, HashHelpers::MaxPrimeArrayLength}};
    for (const Case& c : expandCases) EXPECT_EQ(HashHelpers::ExpandPrime(c.min), c.prime) << c.min;
}

TEST(HashHelpersTest, NegativeRequestsOverflowTheCapacity) {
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
