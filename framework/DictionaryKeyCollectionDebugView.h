#pragma once
// What a debugger shows for a map's key view: the keys as one array, in entry order.

#include <vector>

#include "framework/ICollection.h"

namespace com::quennel::lumora {

template <class TKey, class TValue>
class DictionaryKeyCollectionDebugView {
public:
    explicit DictionaryKeyCollectionDebugView(const ICollection<TKey>& collection) : collection_(&collection) {}

    std::vector<TKey> Items() const {
        std::vector<TKey> items(static_cast<std::size_t>(collection_->Count()));
        collection_->CopyTo(items, 0);
        return items;
    }

private:
    const ICollection<TKey>* collection_;
};

}  // namespace com::quennel::lumora
