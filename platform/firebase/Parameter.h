/*
 * The constructor picked by the argument's type decides which alternative the variant holds, and
 * with it the type tag in the JSON record.
 */
#pragma once
// One named, typed value attached to an analytics event.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace firebase {

struct Parameter {
    using Value = std::variant<std::int64_t, double, std::string>;

    // A plain int converts equally well to int64_t and double, which makes the call ambiguous;
    // callers pass an exact std::int64_t.
    Parameter(std::string name, std::int64_t value) : name(std::move(name)), value(value) {}
    Parameter(std::string name, double value) : name(std::move(name)), value(value) {}
    Parameter(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}
    // The text is copied, so the caller's buffer may go; it must not be null.
    Parameter(std::string name, const char* value) : name(std::move(name)), value(std::string(value)) {}

    std::string name;
    Value value;

    // Variants compare their alternative first, so an int64 1 and a double 1.0 are unequal.
    bool operator==(const Parameter&) const = default;
};

}  // namespace firebase
