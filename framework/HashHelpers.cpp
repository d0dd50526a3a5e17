/*
 * Chooses table sizes for the hash collections and checks tables read back from storage. GetPrime
 * searches the fixed table, and ExpandPrime doubles a size and passes it on to GetPrime.
 * CheckStoredTable keeps no state between calls: it walks every bucket chain, then the free list,
 * marking entries in one shared array, and throws at the first mismatch.
 */
#include "framework/HashHelpers.h"

#include <algorithm>
#include <string>

#include "framework/CollectionException.h"
#include "framework/SR.h"

namespace com::quennel::lumora {

const std::array<std::int32_t, 104>& HashHelpers::primes() {
    static constexpr std::array<std::int32_t, 104> table = {
        3, 7, 11, 17, 23, 29, 37, 47, 59, 71, 89, 107, 131, 163, 197, 239, 293, 353, 431, 521, 631,
        761, 919, 1103, 1327, 1597, 1931, 2333, 2801, 3371, 4049, 4861, 5839, 7013, 8419, 10103,
        12143, 14591, 17519, 21023, 25229, 30293, 36353, 43627, 52361, 62851, 75431, 90523, 108631,
        130363, 156437, 187751, 225307, 270371, 324449, 389357, 467237, 560689, 672827, 807403,
        968897, 1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559,
        5999471, 7199369, 8639249, 10367101, 12440537, 14928671, 17914409, 21497293, 25796759,
        30956117, 37147349, 44576837, 53492207, 64190669, 77028803, 92434613, 110921543, 133105859,
        159727031, 191672443, 230006941, 276008387, 331210079, 397452101, 476942527, 572331049,
        686797261, 824156741, 988988137, 1186785773, 1424142949, 1708971541, 2050765853,
        2146435069};
    // Ties the last entry to the growth limit, so changing one without the other does not compile.
    static_assert(table.back() == MaxPrimeArrayLength);
    return table;
}

std::int32_t HashHelpers::GetPrime(std::int32_t min) {
    if (min < 0) throw CollectionException(CollectionException::Kind::Argument, SR::Arg_HTCapacityOverflow);
    const auto& table = primes();
    // The binary search relies on the table being in ascending order. A request of 8 gives 11, and
    // 0 gives 3, the smallest size.
    auto it = std::lower_bound(table.begin(), table.end(), min);
    return it == table.end() ? min : *it;
}

std::int32_t HashHelpers::ExpandPrime(std::int32_t oldSize) {
    // Doubled as unsigned, so a size past half the limit does not wrap to a negative request.
    const std::uint32_t newSize = 2u * static_cast<std::uint32_t>(oldSize);
    // Growing from 7 asks for 14 and gets 17. At the limit itself the second test fails, the
    // doubled value turns negative in the cast below, and GetPrime throws the capacity error
    // instead of returning the same size again.
    if (newSize > static_cast<std::uint32_t>(MaxPrimeArrayLength) && MaxPrimeArrayLength > oldSize) {
        return MaxPrimeArrayLength;
    }
    return GetPrime(static_cast<std::int32_t>(newSize));
}

void HashHelpers::CheckStoredTable(const std::vector<std::int32_t>& buckets,
                                   const std::vector<std::int32_t>& entriesHashCode,
                                   const std::vector<std::int32_t>& entriesNext, std::int32_t count,
                                   std::int32_t freeCount, std::int32_t freeList) {
    const auto fail = [](const std::string& what) {
        throw CollectionException(CollectionException::Kind::Argument, "stored table is inconsistent: " + what);
    };
    const std::size_t capacity = entriesHashCode.size();
    // The length and counter checks come before the walks, because the loops below index all the
    // arrays with the same numbers.
    if (entriesNext.size() != capacity) fail("entry arrays differ in length");
    if (buckets.size() != capacity) fail("bucket and entry arrays differ in length");
    if (count < 0 || static_cast<std::size_t>(count) > capacity) fail("count outside the arrays");
    if (freeCount < 0 || freeCount > count) fail("freeCount outside 0..count");
    const auto used = [count](std::int32_t i) { return i >= 0 && i < count; };
    // One mark per entry, shared by both walks: a repeated mark reveals a loop, two chains that
    // merge, or a free entry that is also in a chain.
    std::vector<char> seen(capacity, 0);
    std::int32_t live = 0;
    for (std::size_t b = 0; b < buckets.size(); ++b) {
        for (std::int32_t i = buckets[b]; i != -1; i = entriesNext[static_cast<std::size_t>(i)]) {
            // This must precede any indexing with i, including the step to the next entry in the
            // loop header.
            if (!used(i)) fail("a chain leaves the used entries");
            const auto e = static_cast<std::size_t>(i);
            if (seen[e]) fail("entry " + std::to_string(i) + " is reached twice");
            seen[e] = 1;
            // With capacity 7, hash 16 belongs in bucket 2. The capacity cannot be 0 here, since
            // the outer loop runs only when there are buckets.
            if (entriesHashCode[e] < 0 || static_cast<std::size_t>(entriesHashCode[e]) % capacity != b) {
                fail("entry " + std::to_string(i) + " sits in the wrong bucket");
            }
            ++live;
        }
    }
    std::int32_t free = 0;
    // With freeCount 0 the value of freeList is ignored. Otherwise the walk gives up one entry
    // past freeCount, which is enough for the comparison below to fail.
    for (std::int32_t i = freeCount > 0 ? freeList : -1; i != -1 && free <= freeCount;
         i = entriesNext[static_cast<std::size_t>(i)]) {
        if (!used(i)) fail("the free list leaves the used entries");
        const auto e = static_cast<std::size_t>(i);
        if (seen[e] || entriesHashCode[e] != -1) fail("free entry " + std::to_string(i) + " is in use");
        seen[e] = 1;
        ++free;
    }
    if (free != freeCount) fail("the free list and freeCount disagree");
    // The two walks never share an entry, so matching totals mean each used entry is either in a
    // chain or free: count 5 with freeCount 2 needs exactly 3 live ones.
    if (live != count - freeCount) fail("the chains and the counters disagree");
}

}  // namespace com::quennel::lumora
