/*
 * Holds a number, a text or a flag in one variant and converts between them in two ways. AsNumber
 * and AsFlag always give an answer, with 0 for text that is no number; ConvertedTo is stricter and
 * gives nothing when text does not spell the target. Both read numbers from text through
 * ParseNumber.
 */
#include "platform/scenario/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace scenario {

Value::Kind Value::kind() const {
    // The cases follow the order of the alternatives in `data_`; the std::get calls elsewhere
    // throw if the two disagree.
    switch (data_.index()) {
        case 0: return Kind::Number;
        case 1: return Kind::Text;
        default: return Kind::Flag;
    }
}

double Value::AsNumber() const {
    switch (kind()) {
        case Kind::Number: return std::get<double>(data_);
        case Kind::Flag: return std::get<bool>(data_) ? 1.0 : 0.0;
        case Kind::Text: return ParseNumber(std::get<std::string>(data_)).value_or(0.0);
    }
    return 0.0;
}

bool Value::AsFlag() const {
    switch (kind()) {
        case Kind::Number: return std::get<double>(data_) != 0.0;
        case Kind::Flag: return std::get<bool>(data_);
        case Kind::Text: return !std::get<std::string>(data_).empty();
    }
    return false;
}

std::string Value::ToString() const {
    switch (kind()) {
        case Kind::Text: return std::get<std::string>(data_);
        case Kind::Flag: return std::get<bool>(data_) ? "true" : "false";
        case Kind::Number: {
            double n = std::get<double>(data_);
            // Whole numbers print without a point or exponent: 12345678901 would come out of %.10g
            // as 1.23456789e+10. The bound also keeps the cast within long long.
            if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(n));
                return buf;
            }
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.10g", n);
            return buf;
        }
    }
    return {};
}

std::optional<Value> Value::ConvertedTo(Kind target) const {
    if (kind() == target) return *this;
    switch (target) {
        case Kind::Text: return Value(ToString());
        case Kind::Number:
            if (IsText()) {
                if (auto n = ParseNumber(std::get<std::string>(data_))) return Value(*n);
                return std::nullopt;
            }
            return Value(AsNumber());
        case Kind::Flag:
            // Text "yes" counts as true in AsFlag but converts to nothing here.
            if (IsText()) {
                const auto& t = std::get<std::string>(data_);
                if (t == "true") return Value(true);
                if (t == "false") return Value(false);
                return std::nullopt;
            }
            return Value(AsFlag());
    }
    return std::nullopt;
}

const char* Value::KindName(Kind kind) {
    switch (kind) {
        case Kind::Number: return "number";
        case Kind::Text: return "text";
        case Kind::Flag: return "flag";
    }
    return "?";
}

std::optional<double> ParseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a minus sign but not a plus.
    if (*first == '+') ++first;
    double out = 0;
    auto [ptr, ec] = std::from_chars(first, last, out);
    // The whole text must be a number, so "12px" is refused; "inf" and "nan", which from_chars
    // reads, fail the finite test.
    if (ec != std::errc() || ptr != last || !std::isfinite(out)) return std::nullopt;
    return out;
}

}  // namespace scenario
