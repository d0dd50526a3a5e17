#pragma once
// One entry of a map seen through its type-erased view.

#include <any>

namespace com::quennel::lumora {

struct DictionaryEntry {
    std::any Key;
    std::any Value;
};

}  // namespace com::quennel::lumora
