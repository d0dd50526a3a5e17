#pragma once
// Type-erased enumeration: Current() fails with "InvalidOperation_EnumOpCantHappen" before the
// first MoveNext() and after the last one.

#include <any>

namespace com::quennel::lumora {

class IErasedEnumerator {
public:
    virtual ~IErasedEnumerator() = default;
    virtual bool MoveNext() = 0;
    virtual std::any Current() const = 0;
    virtual void Reset() = 0;
};

}  // namespace com::quennel::lumora
