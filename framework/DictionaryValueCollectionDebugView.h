#pragma once
// What a debugger shows for a map's value view: the values as one array, in entry order.

#include <vector>

#include "framework/ICollection.h"

namespace com::quennel::lumora {

template <class TKey, class TValue>
class DictionaryValueCollectionDebugView {
public:
    explicit DictionaryValueCollectionDebugView(const ICollection<TValue>& collection) : collection_(&collection) {}

    std::vector<TValue> Items() const {
        std::vector<TValue> items(static_cast<std::size_t>(collection_->Count()));
        collection_->CopyTo(items, 0);
        return items;
    }

private:
    const ICollection<TValue>* collection_;
};

}  // namespace com::quennel::lumora
