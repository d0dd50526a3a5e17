#pragma once
// One entry of a map, as enumeration hands it out.

#include <string>

namespace com::quennel::lumora {

template <class TKey, class TValue>
struct KeyValuePair {
    TKey Key{};
    TValue Value{};

    bool operator==(const KeyValuePair&) const = default;
};

}  // namespace com::quennel::lumora
