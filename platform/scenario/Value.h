#pragma once
// A scenario parameter's value: a number, a text or a flag.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace scenario {

class Value {
public:
    enum class Kind { Number, Text, Flag };

    Value() : data_(0.0) {}
    Value(double number) : data_(number) {}
    Value(int number) : data_(static_cast<double>(number)) {}
    Value(bool flag) : data_(flag) {}
    Value(std::string text) : data_(std::move(text)) {}
    Value(const char* text) : data_(std::string(text)) {}

    Kind kind() const;
    bool IsNumber() const { return kind() == Kind::Number; }
    bool IsText() const { return kind() == Kind::Text; }
    bool IsFlag() const { return kind() == Kind::Flag; }

    double AsNumber() const;  // texts that read as numbers convert, anything else is 0
    bool AsFlag() const;      // conditions: non-zero numbers, non-empty texts, true flags
    // As shown in a line of text: integers without a decimal point, flags as true/false.
    std::string ToString() const;

    // The same value converted to `kind`, or nothing when it does not convert (a text that is
    // not a number, a text other than true/false for a flag).
    std::optional<Value> ConvertedTo(Kind kind) const;

    bool operator==(const Value& other) const { return data_ == other.data_; }

    static const char* KindName(Kind kind);

private:
    std::variant<double, std::string, bool> data_;
};

// Reads a whole text as a number in the script's notation ("12", "-3.5"); nothing otherwise.
std::optional<double> ParseNumber(std::string_view text);

}  // namespace scenario
