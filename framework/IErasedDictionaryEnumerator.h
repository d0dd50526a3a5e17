#pragma once
// Type-erased enumeration of a map: Current() holds a DictionaryEntry.

#include <any>

#include "framework/DictionaryEntry.h"
#include "framework/IErasedEnumerator.h"

namespace com::quennel::lumora {

class IErasedDictionaryEnumerator : public IErasedEnumerator {
public:
    virtual DictionaryEntry Entry() const = 0;
    virtual std::any Key() const = 0;
    virtual std::any Value() const = 0;
};

}  // namespace com::quennel::lumora
