#pragma once
// How a hash collection tells keys apart. A collection keeps stored hashes across runs, so a
// comparer's GetHashCode must give the same value for the same key in every run.

#include <cstdint>

namespace com::quennel::lumora {

template <class T>
class IEqualityComparer {
public:
    virtual ~IEqualityComparer() = default;
    virtual bool Equals(const T& x, const T& y) const = 0;
    virtual std::int32_t GetHashCode(const T& value) const = 0;
};

}  // namespace com::quennel::lumora
