#pragma once
// The default equality and hash of a key type. Every hash here is the same in every run and on
// every machine, because the serialisable collections store hashes and use them after a reload
// without recomputing them:
//   - integers and enumerations: their value (64-bit ones fold their halves together);
//   - floating point: the bit pattern, with both zeros and every NaN giving one hash;
//   - texts: 32-bit FNV-1a over the UTF-8 bytes (std::hash of a string may differ between
//     library versions and is not meant to be stored);
//   - other types: their own GetHashCode() member and operator==.
// Types without any of these have no default; give the collection a comparer.

#include <bit>
#include <concepts>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/IEqualityComparer.h"

namespace com::quennel::lumora {

// Key types with a default hash that is the same in every run.
template <class T>
concept StablyHashable = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_convertible_v<const T&, std::string_view> ||
                         requires(const T& value) { { value.GetHashCode() } -> std::convertible_to<std::int32_t>; };

template <class T>
class EqualityComparer : public IEqualityComparer<T> {
public:
    static const EqualityComparer& Default() {
        static const EqualityComparer instance;
        return instance;
    }

    bool Equals(const T& x, const T& y) const override { return Same(x, y); }
    std::int32_t GetHashCode(const T& value) const override { return Hash(value); }

    static bool Same(const T& x, const T& y) {
        if constexpr (std::is_floating_point_v<T>) {
            return x == y || (std::isnan(x) && std::isnan(y));
        } else {
            return x == y;
        }
    }

    static std::int32_t Hash(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? 1 : 0;
        } else if constexpr (std::is_enum_v<T>) {
            return EqualityComparer<std::underlying_type_t<T>>::Hash(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (std::is_integral_v<T>) {
            if constexpr (sizeof(T) <= 4) {
                return static_cast<std::int32_t>(value);
            } else {
                const auto bits = static_cast<std::uint64_t>(value);
                return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32));
            }
        } else if constexpr (std::is_floating_point_v<T>) {
            if (value == 0) return 0;  // 0.0 and -0.0 are equal
            if (std::isnan(value)) return 0x7FC00000;
            if constexpr (sizeof(T) == 4) {
                return static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value));
            } else {
                return EqualityComparer<std::uint64_t>::Hash(std::bit_cast<std::uint64_t>(static_cast<double>(value)));
            }
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return Fnv1a(std::string_view(value));
        } else {
            static_assert(StablyHashable<T>, "no stable default hash for this key type: give it GetHashCode() or a comparer");
            return static_cast<std::int32_t>(value.GetHashCode());
        }
    }

private:
    static std::int32_t Fnv1a(std::string_view text) {
        std::uint32_t h = 2166136261u;
        for (unsigned char c : text) {
            h ^= c;
            h *= 16777619u;
        }
        return static_cast<std::int32_t>(h);
    }
};

}  // namespace com::quennel::lumora
