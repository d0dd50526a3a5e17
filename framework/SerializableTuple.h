/*
 * Gives small fixed records equality, hashing, text and JSON by handling each item in turn.
 * Equality and hashing go through EqualityComparer for the item's type, and text goes through one
 * shared helper that picks a conversion at compile time. The three sizes are separate definitions
 * of one template, chosen by how many type arguments are not void. The items are protected and
 * have read accessors, so outside code changes them by assigning or loading a whole record.
 */
#pragma once
// Records of two, three or four items that the engine's serialiser can store (item1 ... item4).
// They are bases: derive a named record from one, as the serialiser stores only concrete types:
//     struct ChapterTitle : SerializableTuple<int, std::string> { using SerializableTuple::SerializableTuple; };

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/EqualityComparer.h"

namespace com::quennel::lumora {

// Unused places default to void, so SerializableTuple<int, std::string> selects the two-item
// specialisation below. The general template, defined last, is the four-item form.
template <class T1, class T2, class T3 = void, class T4 = void>
class SerializableTuple;

namespace tuple_detail {

// An item's text: texts as they are, True/False, numbers in their shortest form.
template <class T>
std::string Text(const T& value) {
    // Must come before the arithmetic branch, because bool is an arithmetic type too.
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_arithmetic_v<T>) {
        // std::to_chars ignores the locale, so 1.5 gives "1.5" everywhere. A char is written as
        // its number, 'A' as "65". If the text did not fit, the result would be empty.
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        return ec == std::errc() ? std::string(buffer, end) : std::string();
    } else if constexpr (requires { { value.ToString() } -> std::convertible_to<std::string>; }) {
        return value.ToString();
    } else {
        // Last resort: a type that reaches this branch needs an operator<<, or the code does not
        // compile.
        std::ostringstream s;
        s << value;
        return s.str();
    }
}

// An item's default hash, for 32-bit wrapping arithmetic.
template <class T>
std::uint32_t Hash(const T& item) {
    // Unsigned arithmetic wraps on overflow, whereas overflow of a signed integer is undefined.
    return static_cast<std::uint32_t>(EqualityComparer<T>::Hash(item));
}

}  // namespace tuple_detail

template <class T1, class T2>
class SerializableTuple<T1, T2, void, void> {
public:
    SerializableTuple() = default;
    // Inside the parentheses item1 means the parameter, which hides the member of the same name.
    SerializableTuple(T1 item1, T2 item2) : item1(std::move(item1)), item2(std::move(item2)) {}

    const T1& Item1() const { return item1; }
    const T2& Item2() const { return item2; }

    // Takes the base type, so two differently named records with the same item types can be
    // compared and may be equal.
    bool Equals(const SerializableTuple& other) const {
        return EqualityComparer<T1>::Same(item1, other.item1) && EqualityComparer<T2>::Same(item2, other.item2);
    }
    bool operator==(const SerializableTuple& other) const { return Equals(other); }
    std::int32_t GetHashCode() const {
        // Multiplying before the XOR makes order count: item hashes 1 and 2 give 33 ^ 2 = 35,
        // swapped they give 66 ^ 1 = 67.
        return static_cast<std::int32_t>((tuple_detail::Hash(item1) * 33u) ^ tuple_detail::Hash(item2));
    }
    std::string ToString() const {
        return "(" + tuple_detail::Text(item1) + ", " + tuple_detail::Text(item2) + ")";
    }

    friend void to_json(nlohmann::json& j, const SerializableTuple& t) {
        // A braced list whose elements are all pairs starting with a string becomes a JSON object,
        // not an array.
        j = nlohmann::json{{"item1", t.item1}, {"item2", t.item2}};
    }
    friend void from_json(const nlohmann::json& j, SerializableTuple& t) {
        // Items are read straight into t, so if item2 is missing, at() throws after item1 has been
        // replaced.
        j.at("item1").get_to(t.item1);
        j.at("item2").get_to(t.item2);
    }

protected:
    // Protected and not virtual: a record cannot be deleted through this base. Declaring it also
    // suppresses the implicit move operations, so moving a derived record copies these items.
    ~SerializableTuple() = default;
    T1 item1{};
    T2 item2{};
};

template <class T1, class T2, class T3>
class SerializableTuple<T1, T2, T3, void> {
public:
    SerializableTuple() = default;
    SerializableTuple(T1 item1, T2 item2, T3 item3)
        : item1(std::move(item1)), item2(std::move(item2)), item3(std::move(item3)) {}

    const T1& Item1() const { return item1; }
    const T2& Item2() const { return item2; }
    const T3& Item3() const { return item3; }

    bool Equals(const SerializableTuple& other) const {
        return EqualityComparer<T1>::Same(item1, other.item1) && EqualityComparer<T2>::Same(item2, other.item2) &&
               EqualityComparer<T3>::Same(item3, other.item3);
    }
    bool operator==(const SerializableTuple& other) const { return Equals(other); }
    std::int32_t GetHashCode() const {
        // Extends the two-item hash by one more round: item hashes 1, 2 and 3 give 35 * 33 = 1155,
        // then 1155 ^ 3 = 1152.
        return static_cast<std::int32_t>((((tuple_detail::Hash(item1) * 33u) ^ tuple_detail::Hash(item2)) * 33u) ^ tuple_detail::Hash(item3));
    }
    std::string ToString() const {
        return "(" + tuple_detail::Text(item1) + ", " + tuple_detail::Text(item2) + ", " +
               tuple_detail::Text(item3) + ")";
    }

    friend void to_json(nlohmann::json& j, const SerializableTuple& t) {
        j = nlohmann::json{{"item1", t.item1}, {"item2", t.item2}, {"item3", t.item3}};
    }
    friend void from_json(const nlohmann::json& j, SerializableTuple& t) {
        j.at("item1").get_to(t.item1);
        j.at("item2").get_to(t.item2);
        j.at("item3").get_to(t.item3);
    }

protected:
    ~SerializableTuple() = default;
    T1 item1{};
    T2 item2{};
    T3 item3{};
};

template <class T1, class T2, class T3, class T4>
class SerializableTuple {
public:
    SerializableTuple() = default;
    SerializableTuple(T1 item1, T2 item2, T3 item3, T4 item4)
        : item1(std::move(item1)), item2(std::move(item2)), item3(std::move(item3)), item4(std::move(item4)) {}

    const T1& Item1() const { return item1; }
    const T2& Item2() const { return item2; }
    const T3& Item3() const { return item3; }
    const T4& Item4() const { return item4; }

    bool Equals(const SerializableTuple& other) const {
        return EqualityComparer<T1>::Same(item1, other.item1) && EqualityComparer<T2>::Same(item2, other.item2) &&
               EqualityComparer<T3>::Same(item3, other.item3) && EqualityComparer<T4>::Same(item4, other.item4);
    }
    bool operator==(const SerializableTuple& other) const { return Equals(other); }
    std::int32_t GetHashCode() const {
        // Joins two pair hashes by the two-item rule rather than adding a round to the three-item
        // hash. Item hashes 1, 2, 3 and 4 give pairs 35 and 99 ^ 4 = 103, then 1155 ^ 103 = 1252.
        return static_cast<std::int32_t>((((tuple_detail::Hash(item1) * 33u) ^ tuple_detail::Hash(item2)) * 33u) ^ (tuple_detail::Hash(item3) * 33u) ^ tuple_detail::Hash(item4));
    }
    std::string ToString() const {
        return "(" + tuple_detail::Text(item1) + ", " + tuple_detail::Text(item2) + ", " +
               tuple_detail::Text(item3) + ", " + tuple_detail::Text(item4) + ")";
    }

    friend void to_json(nlohmann::json& j, const SerializableTuple& t) {
        j = nlohmann::json{{"item1", t.item1}, {"item2", t.item2}, {"item3", t.item3}, {"item4", t.item4}};
    }
    friend void from_json(const nlohmann::json& j, SerializableTuple& t) {
        // The names must match those written by to_json; at() throws on a missing one instead of
        // leaving a default.
        j.at("item1").get_to(t.item1);
        j.at("item2").get_to(t.item2);
        j.at("item3").get_to(t.item3);
        j.at("item4").get_to(t.item4);
    }

protected:
    ~SerializableTuple() = default;
    T1 item1{};
    T2 item2{};
    T3 item3{};
    T4 item4{};
};

}  // namespace com::quennel::lumora
