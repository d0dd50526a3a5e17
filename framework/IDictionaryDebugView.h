#pragma once
// What a debugger shows for a serialisable map: its pairs as one array, in entry order.

#include <vector>

#include "framework/KeyValuePair.h"
#include "framework/SerializableDictionary.h"

namespace com::quennel::lumora {

template <class TKey, class TValue>
class IDictionaryDebugView {
public:
    explicit IDictionaryDebugView(const SerializableDictionary<TKey, TValue>& dictionary) : dict_(&dictionary) {}

    std::vector<KeyValuePair<TKey, TValue>> Items() const {
        std::vector<KeyValuePair<TKey, TValue>> items(static_cast<std::size_t>(dict_->Count()));
        dict_->CopyTo(items, 0);
        return items;
    }

private:
    const SerializableDictionary<TKey, TValue>* dict_;
};

}  // namespace com::quennel::lumora
