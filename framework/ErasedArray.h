#pragma once
// An array whose element type is known only at run time: what the type-erased collection
// views copy into. It may have several dimensions and lower bounds other than 0, which those
// views refuse, so that misuse shows up as an error instead of a silent partial copy.

#include <any>
#include <cstddef>
#include <numeric>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace com::quennel::lumora {

class ErasedArray {
public:
    // One dimension from index 0. An element type of std::any takes elements of every type.
    template <class T>
    static ErasedArray Of(std::size_t length) {
        return ErasedArray(typeid(T), {length}, {0});
    }

    ErasedArray(const std::type_info& elementType, std::vector<std::size_t> lengths, std::vector<int> lowerBounds)
        : elementType_(elementType), lengths_(std::move(lengths)), lowerBounds_(std::move(lowerBounds)) {
        if (lengths_.empty() || lengths_.size() != lowerBounds_.size()) {
            throw std::invalid_argument("an array needs one length and one lower bound per dimension");
        }
        items_.resize(std::accumulate(lengths_.begin(), lengths_.end(), std::size_t{1}, std::multiplies<>()));
    }

    int Rank() const { return static_cast<int>(lengths_.size()); }
    int GetLowerBound(int dimension) const { return lowerBounds_.at(static_cast<std::size_t>(dimension)); }
    // Elements in all dimensions together.
    std::size_t Length() const { return items_.size(); }
    std::type_index ElementType() const { return elementType_; }
    bool HoldsAnything() const { return elementType_ == typeid(std::any); }

    // By position in storage order, from 0.
    const std::any& GetValue(std::size_t index) const { return items_.at(index); }
    void SetValue(std::size_t index, std::any value) {
        if (!HoldsAnything() && value.has_value() && std::type_index(value.type()) != elementType_) {
            throw std::invalid_argument("element of the wrong type");
        }
        items_.at(index) = std::move(value);
    }

private:
    std::type_index elementType_;
    std::vector<std::size_t> lengths_;
    std::vector<int> lowerBounds_;
    std::vector<std::any> items_;
};

}  // namespace com::quennel::lumora
