/*
 * Appends strings and floats to a caller's buffer in the form the JSON body uses. Quoted and Float
 * run the two Append functions on an empty string.
 */
#include "framework/prefs/XPrefsText.h"

#include <charconv>
#include <cmath>

namespace com::quennel::lumora {

void XPrefsText::AppendQuoted(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (char ch : text) {
        // Without the unsigned cast, UTF-8 bytes from 0x80 up would be negative where char is
        // signed and pass the test for control characters.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void XPrefsText::AppendFloat(std::string& out, float value) {
    if (std::isnan(value)) {
        out += "\"NaN\"";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        return;
    }
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    out += text;
    // 1.0f is converted to "1" and becomes "1.0", while "1e+20" stays. Infinities have returned by
    // now, or "inf" would end up as "inf.0".
    if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

std::string XPrefsText::Quoted(std::string_view text) {
    std::string out;
    AppendQuoted(out, text);
    return out;
}

std::string XPrefsText::Float(float value) {
    std::string out;
    AppendFloat(out, value);
    return out;
}

}  // namespace com::quennel::lumora
