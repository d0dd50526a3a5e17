/*
 * Stores entries in parallel arrays, where one slot number picks out an entry's hash, link, key
 * and value, and chains the entries of a bucket by slot number instead of by pointer. Add hashes
 * the key, grows full arrays and puts the entry at the head of its bucket's chain. Searches walk
 * that chain; enumeration walks the slots upwards and uses the chain to tell whether a key has
 * appeared before. Collections, groupings and enumerators point back at the lookup, so it must
 * outlive them. Collections and enumerators also compare its version with the one they noted when
 * made.
 */
#pragma once
// A hash multimap (one key, many values) kept, like SerializableDictionary, entirely in plain
// arrays and integers, so that its stored form is the table itself and a reload needs no
// rehash. Entries are only ever appended (Clear() empties the whole table), so there is no free
// list. Each chain holds the newest entry first.
//
// Derive a named class from it for each key and value type:
//     class TestLookup : public SerializableLookup<std::string, int> {};

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "framework/CollectionException.h"
#include "framework/EqualityComparer.h"
#include "framework/HashHelpers.h"
#include "framework/ICollection.h"
#include "framework/IEqualityComparer.h"
#include "framework/SR.h"

namespace com::quennel::lumora {

// Spare slots are filled with TKey{} and TValue{}, so both types need a default value and must be
// copyable.
template <class TKey, class TValue>
class SerializableLookup {
public:
    using Kind = CollectionException::Kind;
    class LookupCollection;
    class Grouping;
    class Enumerator;

    virtual ~SerializableLookup() = default;
    // Copy operations are declared and move operations are not, so std::move on a lookup still
    // copies the whole table.
    SerializableLookup(const SerializableLookup& other) { CopyFields(other); }
    SerializableLookup& operator=(const SerializableLookup& other) {
        if (this != &other) CopyFields(other);
        return *this;
    }

    // The table keeps the hashes this comparer gave, and a reload reuses them. An override must
    // therefore hash equal keys alike, and in the same way from one run to the next.
    virtual const IEqualityComparer<TKey>& Comparer() const {
        if constexpr (StablyHashable<TKey>) {
            return EqualityComparer<TKey>::Default();
        } else {
            // Pointers and other types without a stable hash: the derived class must replace this.
            throw std::logic_error("this key type has no default comparer; override Comparer()");
        }
    }

    // Entries, not keys.
    int Count() const { return count; }

    // Always appends: duplicate keys and duplicate pairs all stay.
    void Add(const TKey& key, TValue value) {
        // Tested before anything is allocated or counted, so a refused key leaves the lookup
        // unchanged.
        ThrowIfNull(key);
        // Trimming an empty lookup leaves zero buckets, and choosing a bucket would then divide by
        // zero.
        if (buckets.empty()) Initialize(0, false);
        const std::int32_t hash = HashOf(key);
        // The arrays are full when count equals their length. Growing changes the number of
        // buckets, so the bucket is worked out afterwards, in Append; the hash itself stays valid.
        if (count == static_cast<int>(entriesHashCode.size())) Resize(HashHelpers::ExpandPrime(count));
        Append(hash, key, std::move(value));
        ++version;
    }

    void Clear() {
        // Nothing changes in an empty lookup, so version stays as it is and open enumerators go on
        // working.
        if (count <= 0) return;
        std::fill(buckets.begin(), buckets.end(), -1);
        // Slots from count upwards already hold defaults. Resetting the used ones lets go of what
        // their keys and values own, while the arrays keep their length for later additions.
        for (std::size_t e = 0; e < static_cast<std::size_t>(count); ++e) {
            entriesHashCode[e] = 0;
            entriesNext[e] = 0;
            entriesKey[e] = TKey{};
            entriesValue[e] = TValue{};
        }
        count = 0;
        ++version;
    }

    bool Contains(const TKey& key) const { return FindFirst(key) >= 0; }
    // The value added last under the key.
    bool TryGetValue(const TKey& key, TValue& value) const {
        // The first match in a newest-first chain is the latest addition: after adding 5 and then
        // 8 under one key, this finds 8.
        const int i = FindFirst(key);
        if (i >= 0) {
            value = entriesValue[static_cast<std::size_t>(i)];
            return true;
        }
        // An absent key overwrites the caller's variable, so a fallback put there beforehand is
        // lost.
        value = TValue{};
        return false;
    }

    // The key's values in the order they were added; empty for an absent key.
    LookupCollection operator[](const TKey& key) const { return LookupCollection(*this, key); }

    // Shrinks the arrays to exactly Count() entries; stored hashes are reused.
    void TrimExcess() { Resize(count); }

    // One grouping per distinct key, in the order of each key's first entry.
    Enumerator GetEnumerator() const { return Enumerator(*this); }

    class Iterator {
    public:
        using value_type = Grouping;
        using difference_type = std::ptrdiff_t;
        // Steps to the first grouping at once, so a new iterator is readable straight away, or
        // already equal to the sentinel if the lookup is empty.
        explicit Iterator(Enumerator e) : e_(std::move(e)) { done_ = !e_.MoveNext(); }
        // The reference points into this iterator's own enumerator, and the next ++ overwrites
        // what it refers to.
        const Grouping& operator*() const { return e_.Current(); }
        const Grouping* operator->() const { return &e_.Current(); }
        Iterator& operator++() {
            done_ = !e_.MoveNext();
            return *this;
        }
        bool operator==(std::default_sentinel_t) const { return done_; }

    private:
        Enumerator e_;
        bool done_ = false;
    };
    Iterator begin() const { return Iterator(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

    static constexpr const char* kNotSupported = "Specified method is not supported.";

    // ---------------------------------------------------------------------------------------
    // A key's values as they were when it was made. Once the lookup changes, every read fails
    // with "InvalidOperation_EnumFailedVersion" (the entry numbers it holds may no longer exist).
    class LookupCollection : public ICollection<TValue> {
    public:
        // Gathers entry numbers, not values; the values are read from the lookup on each access.
        LookupCollection(const SerializableLookup& lookup, const TKey& key) : lookup_(&lookup), version_(lookup.version) {
            lookup.ThrowIfNull(key);
            if (lookup.buckets.empty()) return;
            const std::int32_t hash = lookup.HashOf(key);
            // The whole chain is walked, since entries of other keys in the same bucket may lie
            // between two matches. Comparing hashes first spares most calls to Equals.
            for (int i = lookup.buckets[lookup.BucketOf(hash)]; i >= 0; i = lookup.entriesNext[static_cast<std::size_t>(i)]) {
                const auto e = static_cast<std::size_t>(i);
                if (lookup.entriesHashCode[e] == hash && lookup.Comparer().Equals(lookup.entriesKey[e], key)) {
                    entries_.push_back(i);
                }
            }
            // The walk meets the newest entry first. If the key owns entries 0 and 3, it collects
            // 3, 0, and reversing gives 0, 3, the order of addition.
            std::reverse(entries_.begin(), entries_.end());
        }

        // Answered from the collected numbers without a version check, so it still works after the
        // lookup has changed.
        int Count() const override { return static_cast<int>(entries_.size()); }
        bool IsReadOnly() const override { return true; }
        void Add(const TValue&) override { Refuse(); }
        // No return statement is needed because Refuse is marked noreturn.
        bool Remove(const TValue&) override { Refuse(); }
        void Clear() override { Refuse(); }
        bool Contains(const TValue& item) const override {
            CheckVersion();
            for (int i : entries_) {
                // Values are compared with their own ==; the lookup's comparer deals with keys
                // alone.
                if (lookup_->entriesValue[static_cast<std::size_t>(i)] == item) return true;
            }
            return false;
        }
        void CopyTo(std::span<TValue> array, int index) const override {
            CheckVersion();
            // An index equal to the array's size passes, which lets an empty collection be copied
            // to the very end.
            if (index < 0 || static_cast<std::size_t>(index) > array.size()) {
                throw CollectionException(Kind::ArgumentOutOfRange, SR::ArgumentOutOfRange_Index, "index");
            }
            // The test above guarantees index <= size, so this subtraction cannot wrap. With 5
            // places and index 3 there is room for 2, so three values are refused before any is
            // written.
            if (array.size() - static_cast<std::size_t>(index) < entries_.size()) {
                throw CollectionException(Kind::Argument, SR::Arg_ArrayPlusOffTooSmall);
            }
            auto out = static_cast<std::size_t>(index);
            for (int i : entries_) array[out++] = lookup_->entriesValue[static_cast<std::size_t>(i)];
        }

        class Iterator {
        public:
            using value_type = TValue;
            using difference_type = std::ptrdiff_t;
            Iterator(const LookupCollection& c, std::size_t at) : c_(&c), at_(at) {
                // The end position skips the check, so end(), and begin() on an empty collection,
                // do not throw after a change.
                if (at_ < c_->entries_.size()) c_->CheckVersion();
            }
            const TValue& operator*() const {
                c_->CheckVersion();
                return c_->lookup_->entriesValue[static_cast<std::size_t>(c_->entries_[at_])];
            }
            Iterator& operator++() {
                c_->CheckVersion();
                ++at_;
                return *this;
            }
            // Compares positions only; both iterators must come from the same collection.
            bool operator==(const Iterator& other) const { return at_ == other.at_; }

        private:
            const LookupCollection* c_;
            std::size_t at_;
        };
        Iterator begin() const { return Iterator(*this, 0); }
        Iterator end() const { return Iterator(*this, entries_.size()); }

    private:
        void CheckVersion() const {
            if (version_ != lookup_->version) {
                throw CollectionException(Kind::InvalidOperation, SR::InvalidOperation_EnumFailedVersion);
            }
        }
        [[noreturn]] static void Refuse() { throw CollectionException(Kind::NotSupported, kNotSupported); }

        const SerializableLookup* lookup_;
        int version_;
        // Slot numbers in ascending order. They index the lookup's arrays, hence the version check
        // before they are used.
        std::vector<int> entries_;
    };

    class Grouping {
    public:
        Grouping() = default;
        // Keeps its own copy of the key, so Key() does not depend on the lookup's arrays.
        Grouping(const SerializableLookup& lookup, TKey key) : lookup_(&lookup), key_(std::move(key)) {}
        const TKey& Key() const { return key_; }
        // The key's values, taken now.
        LookupCollection Values() const { return (*lookup_)[key_]; }

    private:
        // Null in a default grouping, which is what Current() gives before the first MoveNext and
        // after the last. Values() must not be called on one.
        const SerializableLookup* lookup_ = nullptr;
        TKey key_{};
    };

    class Enumerator {
    public:
        explicit Enumerator(const SerializableLookup& lookup) : lookup_(&lookup), version_(lookup.version) {}
        // Fails with "InvalidOperation_EnumFailedVersion" once the lookup has changed.
        bool MoveNext() {
            // Checked even when the end was already reached, so a late call after a change throws
            // instead of returning false.
            CheckVersion();
            while (index_ < lookup_->count) {
                const auto e = static_cast<std::size_t>(index_++);
                // Later entries of a key are skipped here, as their values already belong to the
                // grouping made at the first one.
                if (lookup_->IsFirstOfItsKey(e)) {
                    current_ = Grouping(*lookup_, lookup_->entriesKey[e]);
                    return true;
                }
            }
            current_ = Grouping();
            return false;
        }
        const Grouping& Current() const { return current_; }

    private:
        void CheckVersion() const {
            if (version_ != lookup_->version) {
                throw CollectionException(Kind::InvalidOperation, SR::InvalidOperation_EnumFailedVersion);
            }
        }
        const SerializableLookup* lookup_;
        int version_;
        int index_ = 0;
        Grouping current_;
    };

    // ---------------------------------------------------------------------------------------
    friend void to_json(nlohmann::json& j, const SerializableLookup& l) {
        j = nlohmann::json::object();
        // The arrays are written at full length, spare slots included, because a bucket depends on
        // the hash modulo the number of buckets.
        j["buckets"] = l.buckets;
        j["count"] = l.count;
        j["entriesHashCode"] = l.entriesHashCode;
        j["entriesNext"] = l.entriesNext;
        j["entriesKey"] = l.entriesKey;
        j["entriesValue"] = l.entriesValue;
    }

    // Takes the stored table as it is once it has been checked; a damaged one is refused with an
    // argument error and the lookup keeps its previous contents.
    friend void from_json(const nlohmann::json& j, SerializableLookup& l) {
        // Everything is read into this separate table, so a missing field or wrong type throws
        // before l is touched. It starts with zero-length arrays, as reading replaces them.
        SerializableLookup restored(0, true);
        j.at("buckets").get_to(restored.buckets);
        j.at("count").get_to(restored.count);
        j.at("entriesHashCode").get_to(restored.entriesHashCode);
        j.at("entriesNext").get_to(restored.entriesNext);
        j.at("entriesKey").get_to(restored.entriesKey);
        j.at("entriesValue").get_to(restored.entriesValue);
        // CheckStoredTable is not given the keys and values, so their lengths are matched here; a
        // shorter array would be indexed past its end.
        if (restored.entriesKey.size() != restored.entriesHashCode.size() ||
            restored.entriesValue.size() != restored.entriesHashCode.size()) {
            throw CollectionException(Kind::Argument, "stored table is inconsistent: entry arrays differ in length");
        }
        HashHelpers::CheckStoredTable(restored.buckets, restored.entriesHashCode, restored.entriesNext,
                                      restored.count, 0, -1);
        l.TakeTable(std::move(restored));
        l.version = 0;
    }

protected:
    SerializableLookup() : SerializableLookup(0) {}
    // The capacity is a minimum handed to GetPrime, not an exact size.
    explicit SerializableLookup(int capacity) { Initialize(capacity, false); }

private:
    SerializableLookup(int staticCapacity, bool forceSize) { Initialize(staticCapacity, forceSize); }

    // Raw pointers are tested directly, and smart pointers are recognised by having element_type
    // and comparing with nullptr. Other key types, such as std::string, count as never null.
    static bool IsNull(const TKey& key) {
        if constexpr (std::is_pointer_v<TKey>) return key == nullptr;
        else if constexpr (requires { typename TKey::element_type; key == nullptr; }) return key == nullptr;
        else return false;
    }
    static void ThrowIfNull(const TKey& key) {
        if (IsNull(key)) throw CollectionException::Null("key");
    }
    // Clearing the sign bit keeps hashes non-negative, so -1 becomes 2147483647 and the modulo
    // gives a valid bucket.
    std::int32_t HashOf(const TKey& key) const { return Comparer().GetHashCode(key) & 0x7FFFFFFF; }
    // Needs at least one bucket; callers rule out the empty table first.
    std::size_t BucketOf(std::int32_t hash) const { return static_cast<std::size_t>(hash) % buckets.size(); }

    void Initialize(int capacity, bool forceSize) {
        const auto n = static_cast<std::size_t>(forceSize ? capacity : HashHelpers::GetPrime(capacity));
        // With forceSize the arrays get exactly this length, which may be zero.
        buckets.assign(n, -1);
        entriesHashCode.assign(n, 0);
        entriesNext.assign(n, 0);
        entriesKey.assign(n, TKey{});
        entriesValue.assign(n, TValue{});
        count = 0;
    }

    int FindFirst(const TKey& key) const {
        ThrowIfNull(key);
        if (buckets.empty()) return -1;  // a trimmed empty lookup has no bucket to take a modulo of
        const std::int32_t hash = HashOf(key);
        for (int i = buckets[BucketOf(hash)]; i >= 0; i = entriesNext[static_cast<std::size_t>(i)]) {
            const auto e = static_cast<std::size_t>(i);
            if (entriesHashCode[e] == hash && Comparer().Equals(entriesKey[e], key)) return i;
        }
        return -1;
    }

    // True when no earlier entry holds an equal key. Chains run newest first, so the key's
    // earlier entries all come after `e` in its chain.
    bool IsFirstOfItsKey(std::size_t e) const {
        // Relies on links leading to lower slots. If slots 0, 1 and 2 hold a, b, a in one bucket,
        // the chain is 2, 1, 0: slot 2 meets the a in slot 0 and is not first, while slot 1 meets
        // no other b and is.
        for (int i = entriesNext[e]; i >= 0; i = entriesNext[static_cast<std::size_t>(i)]) {
            const auto o = static_cast<std::size_t>(i);
            if (entriesHashCode[o] == entriesHashCode[e] && Comparer().Equals(entriesKey[o], entriesKey[e])) return false;
        }
        return true;
    }

    // The caller must have made sure of a free slot and at least one bucket.
    template <class K>
    void Append(std::int32_t hash, K&& key, TValue value) {
        const auto index = static_cast<std::size_t>(count++);
        const std::size_t bucket = BucketOf(hash);
        entriesHashCode[index] = hash;
        // The old head must be saved before the bucket is overwritten. If the bucket held 4 and
        // the new entry is 7, entry 7 links to 4 and the bucket becomes 7; in an empty bucket the
        // link is -1.
        entriesNext[index] = buckets[bucket];
        entriesKey[index] = std::forward<K>(key);
        entriesValue[index] = std::move(value);
        buckets[bucket] = static_cast<std::int32_t>(index);
    }

    // New arrays of `newSize`; entries relinked in ascending order, each onto its bucket's head,
    // which keeps every chain newest first.
    void Resize(int newSize) {
        // newSize must be at least count. Zero is allowed for an empty lookup, since the loop with
        // its modulo then never runs.
        const auto n = static_cast<std::size_t>(newSize);
        const auto used = static_cast<std::size_t>(count);
        // All five arrays exist before the first entry is moved out, so a failed allocation leaves
        // the old table whole.
        std::vector<std::int32_t> newBuckets(n, -1);
        std::vector<std::int32_t> newHashes(n, 0);
        std::vector<std::int32_t> newNext(n, 0);
        std::vector<TKey> newKeys(n);
        std::vector<TValue> newValues(n);
        // Each entry keeps its slot number, so numbers held by collections stay right after
        // TrimExcess, which does not raise version.
        for (std::size_t e = 0; e < used; ++e) {
            newHashes[e] = entriesHashCode[e];
            newKeys[e] = std::move(entriesKey[e]);
            newValues[e] = std::move(entriesValue[e]);
            // The bucket changes with the size: hash 10 falls in bucket 1 of 3 but bucket 3 of 7.
            const std::size_t bucket = static_cast<std::size_t>(newHashes[e]) % n;
            newNext[e] = newBuckets[bucket];
            newBuckets[bucket] = static_cast<std::int32_t>(e);
        }
        buckets = std::move(newBuckets);
        entriesHashCode = std::move(newHashes);
        entriesNext = std::move(newNext);
        entriesKey = std::move(newKeys);
        entriesValue = std::move(newValues);
    }

    void TakeTable(SerializableLookup&& other) {
        buckets = std::move(other.buckets);
        entriesHashCode = std::move(other.entriesHashCode);
        entriesNext = std::move(other.entriesNext);
        entriesKey = std::move(other.entriesKey);
        entriesValue = std::move(other.entriesValue);
        count = other.count;
    }
    void CopyFields(const SerializableLookup& other) {
        buckets = other.buckets;
        entriesHashCode = other.entriesHashCode;
        entriesNext = other.entriesNext;
        entriesKey = other.entriesKey;
        entriesValue = other.entriesValue;
        count = other.count;
        // The target raises its own version instead of taking the source's, so collections and
        // enumerators over its former contents fail their check.
        ++version;
    }

    // Serialised (hidden from editors).
    std::vector<std::int32_t> buckets;
    // Slots 0 to count - 1 are in use; the length of the entry arrays is the capacity.
    std::int32_t count = 0;
    std::vector<std::int32_t> entriesHashCode;
    // Slot of the next older entry in the same bucket, or -1 at the end of the chain.
    std::vector<std::int32_t> entriesNext;
    std::vector<TKey> entriesKey;
    std::vector<TValue> entriesValue;
    // Not serialised.
    int version = 0;
};

}  // namespace com::quennel::lumora
