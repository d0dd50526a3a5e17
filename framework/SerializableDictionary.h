/*
 * Stores key-value pairs in one chained hash table and offers typed, type-erased, enumerated and
 * JSON access to it. A lookup goes from the key's hash to a bucket, then along entriesNext. Insert
 * walks the same chain first, then takes a slot from the free list or from the end of the arrays
 * and links it in. Views and enumerators point at the map instead of copying it, so the map must
 * outlive them. Insert and Remove raise version, which is how a running enumeration notices the
 * change.
 */
#pragma once
// A hash map whose whole state is plain arrays and integers, so that a component's fields can
// be written out and read back (to_json / from_json below) and the restored table is used as it
// stands: chains, free list and counters are taken as stored and nothing is rehashed. That is
// why stored hashes must not change between runs (see EqualityComparer.h).
//
// Entries live in parallel arrays indexed by entry number; each bucket holds the entry number at
// the head of its chain. Removed entries go to a free list and are reused before the arrays
// grow. Live entries are those below `count` whose hash is not -1, and enumeration walks them in
// entry order.
//
// Derive a named class from it for each key and value type:
//     class TestDictionary : public SerializableDictionary<std::string, int> {};

#include <nlohmann/json.hpp>

#include <any>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/CollectionException.h"
#include "framework/DictionaryEntry.h"
#include "framework/EqualityComparer.h"
#include "framework/ErasedArray.h"
#include "framework/HashHelpers.h"
#include "framework/ICollection.h"
#include "framework/IEqualityComparer.h"
#include "framework/IErasedCollection.h"
#include "framework/IErasedDictionary.h"
#include "framework/IErasedDictionaryEnumerator.h"
#include "framework/KeyValuePair.h"
#include "framework/SR.h"

namespace com::quennel::lumora {

// Entries 0 to count - 1 are either live, with a hash of 0 or more and linked in the chain of
// bucket hash % buckets.size(), or removed, with hash -1 and linked in the free list. entriesNext
// serves both lists, since an entry is in only one of them at a time.
template <class TKey, class TValue>
class SerializableDictionary {
public:
    using Pair = KeyValuePair<TKey, TValue>;
    using Kind = CollectionException::Kind;
    class Enumerator;
    class KeyCollection;
    class ValueCollection;
    class ErasedView;

    virtual ~SerializableDictionary() = default;

    // The cached views and the mutex are not copied. A view points at the map that made it, so the
    // copy must build its own on first use.
    SerializableDictionary(const SerializableDictionary& other) { CopyFields(other); }
    SerializableDictionary(SerializableDictionary&& other) noexcept { MoveFields(std::move(other)); }
    SerializableDictionary& operator=(const SerializableDictionary& other) {
        if (this != &other) CopyFields(other);
        return *this;
    }
    SerializableDictionary& operator=(SerializableDictionary&& other) noexcept {
        // Without this test, moving a map onto itself would empty it, because MoveFields ends by
        // re-initialising its source.
        if (this != &other) MoveFields(std::move(other));
        return *this;
    }

    // Key equality and hash. A derived class may replace it; its hash must be the same in every
    // run, as stored hashes are trusted after a reload.
    virtual const IEqualityComparer<TKey>& Comparer() const {
        // Chosen at compile time, so a key type without a stable hash still compiles and fails
        // only when the comparer is first asked for.
        if constexpr (StablyHashable<TKey>) {
            return EqualityComparer<TKey>::Default();
        } else {
            // Pointers and other types without a stable hash: the derived class must replace this.
            throw std::logic_error("this key type has no default comparer; override Comparer()");
        }
    }

    // count includes removed entries. After five adds and two removals count is still 5 and
    // freeCount is 2, giving 3; the next add reuses a slot, so freeCount drops to 1 and the result
    // is 4.
    int Count() const { return count - freeCount; }

    // Fails with a key-not-found error when the key is absent.
    const TValue& operator[](const TKey& key) const {
        const int i = FindEntry(key);
        if (i < 0) throw CollectionException(Kind::KeyNotFound, kKeyNotFound, "key");
        // The reference points into the value array. An insertion that grows the arrays, or
        // TrimExcess, leaves it dangling, and removing the key resets the value behind it.
        return entriesValue[static_cast<std::size_t>(i)];
    }
    // The indexer's set: adds the key or overwrites its value.
    void Set(const TKey& key, TValue value) { Insert(key, std::move(value), false); }

    // Fails with "Argument_AddingDuplicate" when the key is there already.
    void Add(const TKey& key, TValue value) { Insert(key, std::move(value), true); }
    void Add(const Pair& pair) { Add(pair.Key, pair.Value); }

    bool Remove(const TKey& key) {
        ThrowIfNull(key);
        if (buckets.empty()) return false;
        const std::int32_t hash = HashOf(key);
        const std::size_t bucket = BucketOf(hash);
        // Entry before i in the chain, or -1 while i is the head. It decides whether the bucket or
        // the previous entry has to be relinked.
        int last = -1;
        for (int i = buckets[bucket]; i >= 0; last = i, i = entriesNext[static_cast<std::size_t>(i)]) {
            const auto e = static_cast<std::size_t>(i);
            if (entriesHashCode[e] != hash || !Comparer().Equals(entriesKey[e], key)) continue;
            if (last < 0) buckets[bucket] = entriesNext[e];
            else entriesNext[static_cast<std::size_t>(last)] = entriesNext[e];
            // The slot becomes the new head of the free list. Removing entry 2 and then entry 4
            // from a full table leaves freeList at 4, entriesNext[4] at 2 and entriesNext[2] at
            // -1, so the next two new keys get slots 4 and 2. The entry must be out of its chain
            // before entriesNext is overwritten here.
            entriesHashCode[e] = -1;
            entriesNext[e] = freeList;
            // Default values release whatever the removed key and value held, rather than keeping
            // it until the slot is reused.
            entriesKey[e] = TKey{};
            entriesValue[e] = TValue{};
            freeList = i;
            ++freeCount;
            ++version;
            return true;
        }
        return false;
    }
    // Removes the pair only when the stored value equals the pair's value.
    bool Remove(const Pair& pair) {
        // The pair overload looks the key up twice: once to compare the value, and once more in
        // Remove, which needs the previous chain entry that FindEntry does not report.
        const int i = FindEntry(pair.Key);
        if (i >= 0 && entriesValue[static_cast<std::size_t>(i)] == pair.Value) {
            Remove(pair.Key);
            return true;
        }
        return false;
    }

    bool TryGetValue(const TKey& key, TValue& value) const {
        const int i = FindEntry(key);
        if (i >= 0) {
            value = entriesValue[static_cast<std::size_t>(i)];
            return true;
        }
        // A miss overwrites the caller's variable too, so a default put there beforehand does not
        // survive.
        value = TValue{};
        return false;
    }
    bool ContainsKey(const TKey& key) const { return FindEntry(key) >= 0; }
    bool ContainsValue(const TValue& value) const {
        for (int i = 0; i < count; ++i) {
            const auto e = static_cast<std::size_t>(i);
            // The hash test matters because a removed slot holds a default value. Without it, a
            // map of ints that had lost an entry would claim to contain 0. Values are not indexed,
            // so this is a linear scan.
            if (entriesHashCode[e] >= 0 && entriesValue[e] == value) return true;
        }
        return false;
    }
    bool Contains(const Pair& pair) const {
        const int i = FindEntry(pair.Key);
        return i >= 0 && entriesValue[static_cast<std::size_t>(i)] == pair.Value;
    }

    void Clear() {
        // Tests count, not Count(): a map whose entries were all removed still has slots and a
        // free list to reset. A map with no used slots returns early and leaves version alone. The
        // arrays keep their size in either case.
        if (count <= 0) return;
        std::fill(buckets.begin(), buckets.end(), -1);
        for (std::size_t e = 0; e < static_cast<std::size_t>(count); ++e) {
            entriesHashCode[e] = 0;
            entriesNext[e] = 0;
            entriesKey[e] = TKey{};
            entriesValue[e] = TValue{};
        }
        freeList = -1;
        count = 0;
        freeCount = 0;
        ++version;
    }

    // Shrinks the arrays to exactly Count() entries, live entries kept in their order. The
    // stored hashes are reused, so a replaced comparer need not be asked again.
    void TrimExcess() {
        // The temporary gets exactly as many buckets as live entries, and Append spreads the
        // entries over them. Entry numbers close up: with entry 1 of 0, 1, 2 removed, old entry 2
        // becomes entry 1. An empty map ends with no buckets, which FindEntry, Remove and Insert
        // each allow for.
        SerializableDictionary trimmed(Count(), true);
        for (std::size_t e = 0; e < static_cast<std::size_t>(count); ++e) {
            if (entriesHashCode[e] >= 0) {
                trimmed.Append(entriesHashCode[e], std::move(entriesKey[e]), std::move(entriesValue[e]));
            }
        }
        buckets = std::move(trimmed.buckets);
        entriesHashCode = std::move(trimmed.entriesHashCode);
        entriesNext = std::move(trimmed.entriesNext);
        entriesKey = std::move(trimmed.entriesKey);
        entriesValue = std::move(trimmed.entriesValue);
        count = trimmed.count;
        freeCount = trimmed.freeCount;
        freeList = trimmed.freeList;
    }

    // Live views of the keys and values, in entry order; read-only.
    const KeyCollection& Keys() const {
        // Built on first use and then kept, so repeated calls return the same object. It reads
        // through to the map and needs no refresh when the contents change.
        if (!keys) keys = std::make_unique<KeyCollection>(*this);
        return *keys;
    }
    const ValueCollection& Values() const {
        if (!values) values = std::make_unique<ValueCollection>(*this);
        return *values;
    }

    Enumerator GetEnumerator() const { return Enumerator(*this); }

    // Range-for over the pairs; a change to the map during the loop fails the next step.
    class Iterator {
    public:
        using value_type = Pair;
        using difference_type = std::ptrdiff_t;
        // Steps to the first pair at once, so that an empty map compares equal to end() before
        // anything is read.
        explicit Iterator(Enumerator e) : e_(std::move(e)) { done_ = !e_.MoveNext(); }
        // Refers to the enumerator's own copy of the pair, which the next step overwrites.
        const Pair& operator*() const { return e_.Current(); }
        const Pair* operator->() const { return &e_.Current(); }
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

    void CopyTo(std::span<Pair> array, int index) const {
        // The room is checked before the first write, so a target that is too small is left
        // untouched.
        CheckCopyTarget(array.size(), index, Count());
        auto out = static_cast<std::size_t>(index);
        ForEachLive([&](std::size_t e) { array[out++] = Pair{entriesKey[e], entriesValue[e]}; });
    }

    // The map without its types, for code that handles maps of any kind.
    ErasedView NonGeneric() { return ErasedView(*this); }

    static constexpr const char* kKeyNotFound = "The given key was not present in the dictionary.";

    // ---------------------------------------------------------------------------------------
    class Enumerator {
    public:
        // Remembers the map's version at the start; CheckVersion compares it again on later steps.
        explicit Enumerator(const SerializableDictionary& d) : d_(&d), version_(d.version) {}

        // Fails with "InvalidOperation_EnumFailedVersion" once the map has changed.
        bool MoveNext() {
            CheckVersion();
            while (index_ < d_->count) {
                // index_ moves past the entry before it is tested, so while a pair is current
                // index_ is its entry number plus one.
                const auto e = static_cast<std::size_t>(index_++);
                if (d_->entriesHashCode[e] >= 0) {
                    current_ = Pair{d_->entriesKey[e], d_->entriesValue[e]};
                    return true;
                }
            }
            // One more than any position inside the walk. With count 3, index_ is 3 while the last
            // entry is current and becomes 4 only once the walk is over, so CheckedCurrent can
            // tell the two apart.
            index_ = d_->count + 1;
            current_ = Pair{};
            return false;
        }
        const Pair& Current() const { return current_; }
        // The type-erased current item fails outside the walk.
        const Pair& CheckedCurrent() const {
            // Position 0 is before the first MoveNext, and count + 1 is after the last.
            if (index_ == 0 || index_ == d_->count + 1) {
                throw CollectionException(Kind::InvalidOperation, SR::InvalidOperation_EnumOpCantHappen);
            }
            return current_;
        }
        void Reset() {
            // Rewinding does not adopt a newer version: once the map has changed, a new enumerator
            // is needed.
            CheckVersion();
            index_ = 0;
            current_ = Pair{};
        }

    private:
        void CheckVersion() const {
            if (version_ != d_->version) {
                throw CollectionException(Kind::InvalidOperation, SR::InvalidOperation_EnumFailedVersion);
            }
        }
        const SerializableDictionary* d_;
        int version_;
        int index_ = 0;
        Pair current_{};
    };

    // ---------------------------------------------------------------------------------------
    // Keys and values share one shape: a read-only live view projecting one array.
    template <class T, bool ForKeys>
    class View : public ICollection<T>, public IErasedCollection {
    public:
        explicit View(const SerializableDictionary& d) : d_(&d) {}

        // Asks the map on each call, so a view obtained earlier also follows later additions and
        // removals.
        int Count() const override { return d_->Count(); }
        bool IsReadOnly() const override { return true; }
        void Add(const T&) override { Refuse(); }
        bool Remove(const T&) override { Refuse(); }
        void Clear() override { Refuse(); }
        bool Contains(const T& item) const override {
            // For keys this is a hash lookup, for values a scan of the whole table.
            if constexpr (ForKeys) return d_->ContainsKey(item);
            else return d_->ContainsValue(item);
        }
        void CopyTo(std::span<T> array, int index) const override {
            CheckCopyTarget(array.size(), index, Count());
            auto out = static_cast<std::size_t>(index);
            d_->ForEachLive([&](std::size_t e) { array[out++] = Item(e); });
        }
        void CopyTo(ErasedArray* array, int index) const override {
            CheckErasedTarget(array, index, Count());
            // The element type must be exactly T unless the array takes anything; there is no
            // conversion, so int keys do not go into an array of long.
            if (array->ElementType() != typeid(T) && !array->HoldsAnything()) {
                throw CollectionException(Kind::Argument, SR::Argument_InvalidArrayType, "array");
            }
            auto out = static_cast<std::size_t>(index);
            d_->ForEachLive([&](std::size_t e) { array->SetValue(out++, Item(e)); });
        }
        // The views and the map share one mutex, so code that locks a view also excludes code that
        // locks the map through its erased view. Nothing in this class takes the lock itself.
        std::mutex& SyncRoot() const override { return d_->SyncRootMutex(); }

        class Enumerator {
        public:
            explicit Enumerator(const SerializableDictionary& d) : d_(&d), version_(d.version) {}
            bool MoveNext() {
                CheckVersion();
                while (index_ < d_->count) {
                    const auto e = static_cast<std::size_t>(index_++);
                    if (d_->entriesHashCode[e] >= 0) {
                        // Copies just the projected key or value, where the map's own enumerator
                        // copies the whole pair.
                        current_ = ItemOf(*d_, e);
                        return true;
                    }
                }
                // Same position scheme as the map's enumerator: 0 before the walk, count + 1 after
                // it.
                index_ = d_->count + 1;
                current_ = T{};
                return false;
            }
            const T& Current() const { return current_; }
            const T& CheckedCurrent() const {
                if (index_ == 0 || index_ == d_->count + 1) {
                    throw CollectionException(Kind::InvalidOperation, SR::InvalidOperation_EnumOpCantHappen);
                }
                return current_;
            }
            void Reset() {
                CheckVersion();
                index_ = 0;
                current_ = T{};
            }

        private:
            void CheckVersion() const {
                if (version_ != d_->version) {
                    throw CollectionException(Kind::InvalidOperation, SR::InvalidOperation_EnumFailedVersion);
                }
            }
            const SerializableDictionary* d_;
            int version_;
            int index_ = 0;
            T current_{};
        };

        Enumerator GetEnumerator() const { return Enumerator(*d_); }

        class Iterator {
        public:
            using value_type = T;
            using difference_type = std::ptrdiff_t;
            explicit Iterator(Enumerator e) : e_(std::move(e)) { done_ = !e_.MoveNext(); }
            const T& operator*() const { return e_.Current(); }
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

        std::unique_ptr<IErasedEnumerator> GetErasedEnumerator() const override {
            // Adapts the typed enumerator to the erased interface. Current goes through
            // CheckedCurrent, so reading before the first MoveNext or after the end throws instead
            // of yielding a default item.
            struct Erased : IErasedEnumerator {
                explicit Erased(const SerializableDictionary& d) : e(d) {}
                bool MoveNext() override { return e.MoveNext(); }
                std::any Current() const override { return e.CheckedCurrent(); }
                void Reset() override { e.Reset(); }
                Enumerator e;
            };
            return std::make_unique<Erased>(*d_);
        }

    private:
        // The one place where a view picks its array; the enumerator and both CopyTo overloads
        // read through it.
        static const T& ItemOf(const SerializableDictionary& d, std::size_t e) {
            if constexpr (ForKeys) return d.entriesKey[e];
            else return d.entriesValue[e];
        }
        const T& Item(std::size_t e) const { return ItemOf(*d_, e); }
        // Marked noreturn so that Remove, which must return a bool, can consist of this call
        // alone.
        [[noreturn]] static void Refuse() {
            throw CollectionException(Kind::NotSupported, ForKeys ? SR::NotSupported_KeyCollectionSet
                                                                  : SR::NotSupported_ValueCollectionSet);
        }
        const SerializableDictionary* d_;
    };

    // A class of its own rather than an alias, because the map declares the name ahead and stores
    // a pointer to it.
    class KeyCollection : public View<TKey, true> {
    public:
        using View<TKey, true>::View;
    };
    class ValueCollection : public View<TValue, false> {
    public:
        using View<TValue, false>::View;
    };

    // ---------------------------------------------------------------------------------------
    // The type-erased view. A key or value of the wrong type is refused with "Arg_WrongType";
    // an empty any is a missing key ("key") or value ("value").
    class ErasedView : public IErasedDictionary {
    public:
        explicit ErasedView(SerializableDictionary& d) : d_(&d) {}

        int Count() const override { return d_->Count(); }
        std::any Get(const std::any& key) const override {
            // A key of another type cannot be in the map, so it gives an empty result like an
            // absent key. An empty any as key throws.
            if (const TKey* k = CompatibleKey(key)) {
                const int i = d_->FindEntry(*k);
                if (i >= 0) return d_->entriesValue[static_cast<std::size_t>(i)];
            }
            return {};
        }
        void Set(const std::any& key, const std::any& value) override {
            // The key is checked before the value, so when both are wrong the error names the key.
            // The reference points into the caller's any and is used only during this call.
            const TKey& k = RequireKey(key);
            d_->Set(k, RequireValue(value));
        }
        void Add(const std::any& key, const std::any& value) override {
            const TKey& k = RequireKey(key);
            d_->Add(k, RequireValue(value));
        }
        bool Contains(const std::any& key) const override {
            const TKey* k = CompatibleKey(key);
            return k && d_->ContainsKey(*k);
        }
        void Remove(const std::any& key) override {
            // Unlike Set and Add, a key of another type is quietly ignored here, since there is
            // nothing to remove.
            if (const TKey* k = CompatibleKey(key)) d_->Remove(*k);
        }
        void Clear() override { d_->Clear(); }
        const IErasedCollection& Keys() const override { return d_->Keys(); }
        const IErasedCollection& Values() const override { return d_->Values(); }
        std::mutex& SyncRoot() const override { return d_->SyncRootMutex(); }

        // Into an array of pairs, of DictionaryEntry, or of std::any (holding pairs).
        void CopyTo(ErasedArray* array, int index) const override {
            CheckErasedTarget(array, index, Count());
            // An array of std::any counts as a pair target, so its elements hold Pair and not
            // DictionaryEntry.
            const bool pairs = array->ElementType() == typeid(Pair) || array->HoldsAnything();
            const bool entries = array->ElementType() == typeid(DictionaryEntry);
            if (!pairs && !entries) throw CollectionException(Kind::Argument, SR::Argument_InvalidArrayType, "array");
            auto out = static_cast<std::size_t>(index);
            d_->ForEachLive([&](std::size_t e) {
                if (entries) array->SetValue(out++, DictionaryEntry{d_->entriesKey[e], d_->entriesValue[e]});
                else array->SetValue(out++, Pair{d_->entriesKey[e], d_->entriesValue[e]});
            });
        }

        // Current() holds pairs.
        std::unique_ptr<IErasedEnumerator> GetErasedEnumerator() const override {
            return std::make_unique<ErasedEnumerator>(*d_, false);
        }
        // Current() holds DictionaryEntry values.
        std::unique_ptr<IErasedDictionaryEnumerator> GetDictionaryEnumerator() const override {
            return std::make_unique<ErasedEnumerator>(*d_, true);
        }

    private:
        // One class serves both enumerations. entries_ affects only what Current puts into the
        // any; Key, Value and Entry work the same either way.
        class ErasedEnumerator : public IErasedDictionaryEnumerator {
        public:
            ErasedEnumerator(const SerializableDictionary& d, bool entries) : e_(d), entries_(entries) {}
            bool MoveNext() override { return e_.MoveNext(); }
            std::any Current() const override {
                if (entries_) return Entry();
                return e_.CheckedCurrent();
            }
            void Reset() override { e_.Reset(); }
            DictionaryEntry Entry() const override {
                const Pair& p = e_.CheckedCurrent();
                return DictionaryEntry{p.Key, p.Value};
            }
            std::any Key() const override { return e_.CheckedCurrent().Key; }
            std::any Value() const override { return e_.CheckedCurrent().Value; }

        private:
            Enumerator e_;
            bool entries_;
        };

        static const TKey* CompatibleKey(const std::any& key) {
            if (!key.has_value()) throw CollectionException::Null("key");
            // Yields null unless the any holds exactly TKey. For text keys a string literal stored
            // as const char* does not match std::string.
            return std::any_cast<TKey>(&key);
        }
        static const TKey& RequireKey(const std::any& key) {
            const TKey* k = CompatibleKey(key);
            if (!k) throw CollectionException(Kind::Argument, SR::Format(SR::Arg_WrongType), "key");
            return *k;
        }
        static TValue RequireValue(const std::any& value) {
            if (!value.has_value()) {
                // For a raw pointer type an empty any means a null pointer. Other value types,
                // smart pointers included, have to be given a value.
                if constexpr (std::is_pointer_v<TValue>) return nullptr;
                else throw CollectionException::Null("value");
            } else {
                const TValue* v = std::any_cast<TValue>(&value);
                if (!v) throw CollectionException(Kind::Argument, SR::Format(SR::Arg_WrongType), "value");
                return *v;
            }
        }
        SerializableDictionary* d_;
    };

    // ---------------------------------------------------------------------------------------
    friend void to_json(nlohmann::json& j, const SerializableDictionary& d) {
        // The arrays are written at full length, with removed and still unused slots, because
        // entry numbers in buckets and entriesNext are positions in them. version is left out, as
        // it only serves enumerators of the running program.
        j = nlohmann::json::object();
        j["buckets"] = d.buckets;
        j["count"] = d.count;
        j["entriesHashCode"] = d.entriesHashCode;
        j["entriesNext"] = d.entriesNext;
        j["entriesKey"] = d.entriesKey;
        j["entriesValue"] = d.entriesValue;
        j["freeCount"] = d.freeCount;
        j["freeList"] = d.freeList;
    }

    // Takes the stored table as it is, after checking that it is one: a damaged or hand-edited
    // table is refused (an argument error) rather than followed out of its arrays or round a
    // loop. On failure the map keeps its previous contents.
    friend void from_json(const nlohmann::json& j, SerializableDictionary& d) {
        // Everything is read into a temporary, where a missing member or a wrong type throws
        // before d is touched. A size of 0 avoids building a table that is about to be replaced.
        SerializableDictionary restored(0, true);
        j.at("buckets").get_to(restored.buckets);
        j.at("count").get_to(restored.count);
        j.at("entriesHashCode").get_to(restored.entriesHashCode);
        j.at("entriesNext").get_to(restored.entriesNext);
        j.at("entriesKey").get_to(restored.entriesKey);
        j.at("entriesValue").get_to(restored.entriesValue);
        j.at("freeCount").get_to(restored.freeCount);
        j.at("freeList").get_to(restored.freeList);
        // Must come before TakeTable: FindEntry and Insert follow stored entry numbers without any
        // bounds check of their own.
        restored.CheckRestored();
        d.TakeTable(std::move(restored));
        d.version = 0;
    }

protected:
    // Protected, so an empty map is created through a named derived class.
    SerializableDictionary() : SerializableDictionary(0) {}
    explicit SerializableDictionary(int capacity) { Initialize(capacity, false); }

private:
    // With forceSize the capacity is taken literally, even 0; otherwise it goes through GetPrime.
    SerializableDictionary(int staticCapacity, bool forceSize) { Initialize(staticCapacity, forceSize); }

    // Only pointer-like keys can be missing.
    static bool IsNull(const TKey& key) {
        if constexpr (std::is_pointer_v<TKey>) return key == nullptr;
        else if constexpr (requires { typename TKey::element_type; key == nullptr; }) return key == nullptr;
        else return false;
    }
    static void ThrowIfNull(const TKey& key) {
        if (IsNull(key)) throw CollectionException::Null("key");
    }

    // Clearing the sign bit keeps live hashes at 0 or above and leaves -1 free to mark removed
    // entries. A comparer's hash of -1 is stored as 2147483647.
    std::int32_t HashOf(const TKey& key) const { return Comparer().GetHashCode(key) & 0x7FFFFFFF; }
    std::size_t BucketOf(std::int32_t hash) const {
        // With 7 buckets, hash 10 falls into bucket 3. The caller must make sure there is at least
        // one bucket, since the modulo would otherwise divide by zero.
        return static_cast<std::size_t>(hash) % buckets.size();
    }

    void Initialize(int capacity, bool forceSize) {
        const int size = forceSize ? capacity : HashHelpers::GetPrime(capacity);
        const auto n = static_cast<std::size_t>(size);
        // -1 marks an empty chain. Zero would not do, as it is a valid entry number.
        buckets.assign(n, -1);
        entriesHashCode.assign(n, 0);
        entriesNext.assign(n, 0);
        entriesKey.assign(n, TKey{});
        entriesValue.assign(n, TValue{});
        count = 0;
        freeCount = 0;
        freeList = -1;
    }

    int FindEntry(const TKey& key) const {
        ThrowIfNull(key);
        // No buckets at all (a trimmed empty map, a restored empty table): nothing to find, and
        // no bucket to take a hash modulo.
        if (buckets.empty()) return -1;
        const std::int32_t hash = HashOf(key);
        for (int i = buckets[BucketOf(hash)]; i >= 0; i = entriesNext[static_cast<std::size_t>(i)]) {
            const auto e = static_cast<std::size_t>(i);
            // Comparing the stored hash first spares the call to Equals for most of the keys that
            // merely share the bucket.
            if (entriesHashCode[e] == hash && Comparer().Equals(entriesKey[e], key)) return i;
        }
        return -1;
    }

    // Shared by Set and Add, which differ only in what happens when the key is found: add true
    // throws, false overwrites.
    void Insert(const TKey& key, TValue value, bool add) {
        ThrowIfNull(key);
        // Happens after trimming an empty map or restoring an empty table. The size from GetPrime
        // gives the modulo below something to work with.
        if (buckets.empty()) Initialize(0, false);
        const std::int32_t hash = HashOf(key);
        std::size_t bucket = BucketOf(hash);
        for (int i = buckets[bucket]; i >= 0; i = entriesNext[static_cast<std::size_t>(i)]) {
            const auto e = static_cast<std::size_t>(i);
            if (entriesHashCode[e] == hash && Comparer().Equals(entriesKey[e], key)) {
                if (add) throw CollectionException(Kind::Argument, SR::Format(SR::Argument_AddingDuplicate), "key");
                entriesValue[e] = std::move(value);
                // Overwriting a value counts as a change as well, so calling Set on an existing
                // key inside a range-for makes the next step throw.
                ++version;
                return;
            }
        }
        int index;
        // Removed slots go first, which is why enumeration order need not be insertion order.
        // Taking the last free slot sets freeList back to -1, the link stored by the first
        // removal.
        if (freeCount > 0) {
            index = freeList;
            freeList = entriesNext[static_cast<std::size_t>(index)];
            --freeCount;
        } else {
            if (count == static_cast<int>(entriesHashCode.size())) {
                Resize();
                // The bucket depends on the number of buckets, so it is worked out again. If the
                // table grew from 7 to 17, hash 10 moves from bucket 3 to bucket 10.
                bucket = BucketOf(hash);
            }
            index = count;
            ++count;
        }
        Link(static_cast<std::size_t>(index), bucket, hash, key, std::move(value));
        ++version;
    }

    // Appends an entry whose hash is known, with no duplicate check (TrimExcess).
    void Append(std::int32_t hash, TKey key, TValue value) {
        // Needs a free slot at the end and does not grow the arrays; TrimExcess provides for this
        // by sizing the temporary to the live count.
        const auto index = static_cast<std::size_t>(count++);
        Link(index, BucketOf(hash), hash, std::move(key), std::move(value));
    }

    template <class K>
    void Link(std::size_t index, std::size_t bucket, std::int32_t hash, K&& key, TValue value) {
        entriesHashCode[index] = hash;
        // The old head has to be saved here before the bucket is overwritten below, or the rest of
        // the chain would be lost. New entries thus go to the front of their chain.
        entriesNext[index] = buckets[bucket];
        entriesKey[index] = std::forward<K>(key);
        entriesValue[index] = std::move(value);
        buckets[bucket] = static_cast<std::int32_t>(index);
    }

    // Insert comes here only when the free list is empty and the arrays are full. The stored
    // hashes are kept, so the comparer is not called.
    void Resize() { Resize(HashHelpers::ExpandPrime(count), false); }

    void Resize(int newSize, bool forceNewHashCodes) {
        const auto n = static_cast<std::size_t>(newSize);
        const auto used = static_cast<std::size_t>(count);
        std::vector<std::int32_t> newBuckets(n, -1);
        std::vector<std::int32_t> newHashes(n, 0);
        std::vector<std::int32_t> newNext(n, 0);
        std::vector<TKey> newKeys(n);
        std::vector<TValue> newValues(n);
        for (std::size_t e = 0; e < used; ++e) {
            newHashes[e] = entriesHashCode[e];
            // Copied for removed entries, whose links form the free list. Live entries get new
            // links further down.
            newNext[e] = entriesNext[e];
            newKeys[e] = std::move(entriesKey[e]);
            newValues[e] = std::move(entriesValue[e]);
        }
        if (forceNewHashCodes) {
            for (std::size_t e = 0; e < used; ++e) {
                // Removed entries keep their -1; hashing their default key would bring them back
                // to life.
                if (newHashes[e] != -1) newHashes[e] = Comparer().GetHashCode(newKeys[e]) & 0x7FFFFFFF;
            }
        }
        for (std::size_t e = 0; e < used; ++e) {
            // Only live entries are chained again. Entry numbers do not change, so freeList stays
            // valid and the enumeration order is kept.
            if (newHashes[e] < 0) continue;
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

    template <class F>
    void ForEachLive(F&& f) const {
        // Passes entry numbers in ascending order, the same order the enumerators use, so copied
        // keys and values line up by position.
        for (std::size_t e = 0; e < static_cast<std::size_t>(count); ++e) {
            if (entriesHashCode[e] >= 0) f(e);
        }
    }

    static void CheckCopyTarget(std::size_t length, int index, int needed) {
        // An index equal to the length is accepted, which lets an empty map be copied to the very
        // end. This test also keeps the subtraction below from wrapping round.
        if (index < 0 || static_cast<std::size_t>(index) > length) {
            throw CollectionException(Kind::ArgumentOutOfRange, SR::ArgumentOutOfRange_Index, "index");
        }
        // With length 5, index 3 and 3 entries to copy, only 2 places remain, so the copy is
        // refused.
        if (length - static_cast<std::size_t>(index) < static_cast<std::size_t>(needed)) {
            throw CollectionException(Kind::Argument, SR::Arg_ArrayPlusOffTooSmall);
        }
    }
    static void CheckErasedTarget(const ErasedArray* array, int index, int needed) {
        // Null is tested first because the other checks call the array; the shape comes before the
        // length, so a target with two dimensions is reported as such.
        if (!array) throw CollectionException::Null("array");
        if (array->Rank() != 1) throw CollectionException(Kind::Argument, SR::Arg_RankMultiDimNotSupported);
        if (array->GetLowerBound(0) != 0) throw CollectionException(Kind::Argument, SR::Arg_NonZeroLowerBound);
        CheckCopyTarget(array->Length(), index, needed);
    }

    std::mutex& SyncRootMutex() const {
        // Created on first request, so maps that are never locked do not carry a mutex.
        if (!_syncRoot) _syncRoot = std::make_unique<std::mutex>();
        return *_syncRoot;
    }

    void CheckRestored() const {
        // Checked here because CheckStoredTable receives only the integer arrays and cannot see
        // the keys and values.
        if (entriesKey.size() != entriesHashCode.size() || entriesValue.size() != entriesHashCode.size()) {
            throw CollectionException(Kind::Argument, "stored table is inconsistent: entry arrays differ in length");
        }
        HashHelpers::CheckStoredTable(buckets, entriesHashCode, entriesNext, count, freeCount, freeList);
    }

    void TakeTable(SerializableDictionary&& other) {
        // Moves the table alone. version, the cached views and the mutex stay with each map, and
        // callers settle version themselves.
        buckets = std::move(other.buckets);
        entriesHashCode = std::move(other.entriesHashCode);
        entriesNext = std::move(other.entriesNext);
        entriesKey = std::move(other.entriesKey);
        entriesValue = std::move(other.entriesValue);
        count = other.count;
        freeCount = other.freeCount;
        freeList = other.freeList;
    }
    void CopyFields(const SerializableDictionary& other) {
        buckets = other.buckets;
        entriesHashCode = other.entriesHashCode;
        entriesNext = other.entriesNext;
        entriesKey = other.entriesKey;
        entriesValue = other.entriesValue;
        count = other.count;
        freeCount = other.freeCount;
        freeList = other.freeList;
        // Raised rather than copied from the other map, so enumerators already running on this map
        // fail at their next step.
        ++version;
    }
    void MoveFields(SerializableDictionary&& other) {
        TakeTable(std::move(other));
        ++version;
        // Leaves the source an empty, usable map instead of one whose counters no longer match its
        // arrays. Its version rises as well, so enumerators on it stop rather than walk the
        // emptied table.
        other.Initialize(0, false);
        ++other.version;
    }

    // Serialised (hidden from editors).
    std::vector<std::int32_t> buckets;
    // Slots used so far, removed ones included; slots from here on have never been filled since
    // the last reset.
    std::int32_t count = 0;
    std::vector<std::int32_t> entriesHashCode;
    // Next entry in the chain, or the next free slot for a removed entry; -1 ends either list.
    std::vector<std::int32_t> entriesNext;
    std::vector<TKey> entriesKey;
    std::vector<TValue> entriesValue;
    std::int32_t freeCount = 0;
    // Head of the free list, meaningful while freeCount is above 0.
    std::int32_t freeList = -1;
    // Not serialised.
    int version = 0;
    // Mutable, since the const accessors fill them on first use.
    mutable std::unique_ptr<KeyCollection> keys;
    mutable std::unique_ptr<ValueCollection> values;
    mutable std::unique_ptr<std::mutex> _syncRoot;
};

}  // namespace com::quennel::lumora
