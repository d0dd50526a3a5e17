#pragma once
// A collection seen without its element type, for code that handles collections of any kind
// (inspectors, generic copy helpers).

#include <memory>
#include <mutex>

#include "framework/ErasedArray.h"
#include "framework/IErasedEnumerator.h"

namespace com::quennel::lumora {

class IErasedCollection {
public:
    virtual ~IErasedCollection() = default;
    virtual int Count() const = 0;
    // Copies the items to `array` from `index` on. Fails on an absent array ("array"), on an
    // array with several dimensions, a lower bound other than 0 or the wrong element type, on
    // an index outside it and on too little room.
    virtual void CopyTo(ErasedArray* array, int index) const = 0;
    // For callers that share the collection between threads; the collection itself never locks.
    virtual std::mutex& SyncRoot() const = 0;
    virtual bool IsSynchronized() const { return false; }
    virtual std::unique_ptr<IErasedEnumerator> GetErasedEnumerator() const = 0;
};

}  // namespace com::quennel::lumora
