#pragma once
// A sized collection of T. Read-only ones (the views of a map, a lookup's values) refuse Add,
// Remove and Clear with a not-supported error.

#include <span>

namespace com::quennel::lumora {

template <class T>
class ICollection {
public:
    virtual ~ICollection() = default;
    virtual int Count() const = 0;
    virtual bool IsReadOnly() const = 0;
    virtual void Add(const T& item) = 0;
    virtual bool Remove(const T& item) = 0;
    virtual void Clear() = 0;
    virtual bool Contains(const T& item) const = 0;
    // Fails with "ArgumentOutOfRange_Index" for an index outside the array and with
    // "Arg_ArrayPlusOffTooSmall" when the items do not fit from there.
    virtual void CopyTo(std::span<T> array, int index) const = 0;
};

}  // namespace com::quennel::lumora
