#include "game/state/CSVReader.h"

#include <cstddef>

namespace {

// One character of the text: its code point and the bytes it came from. A byte that does not
// start a well-formed UTF-8 sequence is a character of its own with no code point, so that it is
// copied through as it was.
struct Char {
    char32_t code;
    std::size_t begin;
    std::size_t length;
};

constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

std::vector<Char> Decode(const std::string& s) {
    std::vector<Char> out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        char32_t code = 0;
        char32_t min = 0;
        if (b0 < 0x80) {
            len = 1;
            code = b0;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2;
            code = b0 & 0x1F;
            min = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3;
            code = b0 & 0x0F;
            min = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4;
            code = b0 & 0x07;
            min = 0x10000;
        }
        bool ok = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) ok = false;
            code = (code << 6) | (b & 0x3F);
        }
        if (ok && len > 1 && (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back({kNotUtf8, i, 1});
            ++i;
            continue;
        }
        out.push_back({code, i, len});
        i += len;
    }
    return out;
}

}  // namespace

bool CSVReader::IsWhiteSpace(char32_t c) {
    switch (c) {
        case U'\t':
        case U'\n':
        case U'\v':
        case U'\f':
        case U'\r':
        case U' ':
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

std::vector<std::vector<std::string>> CSVReader::ParseCSV(const std::string& src) {
    std::vector<std::vector<std::string>> rows;
    const std::vector<Char> chars = Decode(src);
    if (chars.empty()) return rows;

    std::vector<std::string> row;
    std::string cell;
    ParsingMode mode = ParsingMode::OutQuote;
    bool skipWhiteSpace = false;

    auto append = [&](const Char& c) { cell.append(src, c.begin, c.length); };
    auto closeCell = [&] {
        row.push_back(std::move(cell));
        cell.clear();
    };
    auto closeRow = [&] {
        closeCell();
        rows.push_back(std::move(row));
        row.clear();
        skipWhiteSpace = true;
    };

    const std::size_t last = chars.size() - 1;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const Char& c = chars[i];
        if (skipWhiteSpace && IsWhiteSpace(c.code)) continue;

        if (i == last) {
            if (mode == ParsingMode::OutQuote) {
                if (c.code == U',') {
                    closeCell();
                    closeCell();
                    rows.push_back(std::move(row));
                    return rows;
                }
                // A row of nothing but this white space is no row. A row that has text in its
                // only cell keeps it, the white space included: dropping it would lose the last
                // row of a one-column table that ends in a line break.
                if (row.empty() && cell.empty() && IsWhiteSpace(c.code)) return rows;
                append(c);
                closeCell();
                rows.push_back(std::move(row));
                return rows;
            }
            if (c.code != U'"') append(c);
            closeCell();
            rows.push_back(std::move(row));
            return rows;
        }

        const Char& next = chars[i + 1];
        skipWhiteSpace = false;
        if (mode == ParsingMode::OutQuote) {
            if (c.code == U'"') {
                mode = ParsingMode::InQuote;
            } else if (c.code == U',') {
                closeCell();
            } else if (c.code == U'\r' && next.code == U'\n') {
                closeRow();
                ++i;
            } else if (c.code == U'\r' || c.code == U'\n') {
                closeRow();
            } else {
                append(c);
            }
        } else {
            if (c.code == U'"' && next.code == U'"') {
                cell.push_back('"');
                ++i;
            } else if (c.code == U'"') {
                mode = ParsingMode::OutQuote;
            } else {
                append(c);
            }
        }
    }
    // Ended on skipped white space or on a stepped-over character: nothing pending is kept.
    return rows;
}
