#pragma once
// Bucket counts of the serialisable hash collections: primes that roughly double, so that
// growth stays amortised constant and a hash spreads over the buckets.

#include <array>
#include <cstdint>
#include <vector>

namespace com::quennel::lumora {

class HashHelpers {
public:
    // Largest array length the collections grow to.
    static constexpr std::int32_t MaxPrimeArrayLength = 2146435069;

    static const std::array<std::int32_t, 104>& primes();

    // The first prime of the table that is at least `min`; `min` itself above the table.
    // Fails with "Arg_HTCapacityOverflow" when `min` is negative.
    static std::int32_t GetPrime(std::int32_t min);
    static std::int32_t GetMinPrime() { return primes()[0]; }
    // About twice `oldSize`, held at MaxPrimeArrayLength when doubling would pass it.
    static std::int32_t ExpandPrime(std::int32_t oldSize);

    // Checks a table read back from storage before it is used as it stands: equal array
    // lengths, every chain and the free list inside the used entries, each entry reached once and
    // in the bucket its hash names, counters that agree. Throws an argument error naming the
    // first fault, so a damaged table is never followed out of its arrays or round a loop.
    static void CheckStoredTable(const std::vector<std::int32_t>& buckets,
                                 const std::vector<std::int32_t>& entriesHashCode,
                                 const std::vector<std::int32_t>& entriesNext, std::int32_t count,
                                 std::int32_t freeCount, std::int32_t freeList);
};

}  // namespace com::quennel::lumora
