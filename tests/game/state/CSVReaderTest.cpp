/*
 * Feeds ParseCSV a table of texts and compares each result with rows written out by hand, then
 * looks closer at two areas where a row is easily lost or gained. One is the last row of a
 * one-column table, the other the class of characters that IsWhiteSpace accepts. The two areas
 * meet after a row break, where white space is skipped before a new row may begin.
 */
#include "game/state/CSVReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

struct CsvCase {
    // Streamed into both comparisons, so a failing case is named by its rule and not by its index.
    const char* what;
    std::string text;
    Rows rows;
};

// Puts rows on one line for failure messages: {{"a", "b"}, {"c"}} prints as "[a|b][c]", and no
// rows print as an empty text.
std::string PrintRows(const Rows& rows) {
    std::string out;
    for (const auto& row : rows) {
        out += "[";
        for (std::size_t i = 0; i < row.size(); ++i) out += (i ? "|" : "") + row[i];
        out += "]";
    }
    return out;
}

// Every rule of the reader, one line each; expected rows are worked out by hand from the rules.
const CsvCase kCases[] = {
    {"empty text", "", {}},
    {"one space", " ", {}},
    {"CRLF rows end cleanly", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
    {"a lone LF at the end stays in the last cell", "a,b\nc,d\n", {{"a", "b"}, {"c", "d\n"}}},
    {"no row break at the end", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}},
    {"lone CR breaks rows", "a,b\rc,d\r\n", {{"a", "b"}, {"c", "d"}}},
    {"LF then CR is one break and skipped white space", "a\n\rb", {{"a"}, {"b"}}},
    {"quoted cell keeps commas and line breaks", "\"x,y\",\"1\r\n2\"\r\n", {{"x,y", "1\r\n2"}}},
    {"two quotes inside quotes give one", "\"say \"\"hi\"\"\",z\r\n", {{"say \"hi\"", "z"}}},
    {"a quote anywhere in a cell opens quoting", "ab\"c,d\"e\r\n", {{"abc,de"}}},
    {"comma at the end of the text", "a,b,", {{"a", "b", ""}}},
    {"comma before a row break", "a,\r\nb,c\r\n", {{"a", ""}, {"b", "c"}}},
    {"empty cells", ",\r\n", {{"", ""}}},
    {"blank and indented lines make no rows", "a,b\r\n\r\n   \r\n\t  c,d\r\n", {{"a", "b"}, {"c", "d"}}},
    {"unicode separators are white space", "a\r\n\u3000\u00A0\u2003\u0085b\r\n", {{"a"}, {"b"}}},
    {"a zero-width space is not white space", "a\r\n\u200Bb\r\n", {{"a"}, {"\u200Bb"}}},
    {"white space at the start of the text stays", "  a,b\r\n", {{"  a", "b"}}},
    {"cells are not trimmed", "a , b \r\n", {{"a ", " b "}}},
    {"white space at the end after a break is dropped", "a,b\r\n \t", {{"a", "b"}}},
    {"last white space after a closed cell is kept", "a, ", {{"a", " "}}},
    {"quote as the last character outside quotes is kept", "a,b\"", {{"a", "b\""}}},
    {"closing quote as the last character", "a,\"bc\"", {{"a", "bc"}}},
    {"unterminated quote keeps its text", "a,\"bc", {{"a", "bc"}}},
    {"comma inside an unterminated quote at the end", "\"a,", {{"a,"}}},
    {"only a pair of quotes", "\"\"", {{""}}},
    {"bytes that are not UTF-8 pass through", "\xFF,\xC3\r\n", {{"\xFF", "\xC3"}}},
    {"Chinese text", "0,序章,雨夜的来客\r\n", {{"0", "序章", "雨夜的来客"}}},
};

}  // namespace

TEST(CSVReaderTest, ParsesEveryRuleAsDescribed) {
    for (const auto& c : kCases) {
        EXPECT_EQ(PrintRows(CSVReader::ParseCSV(c.text)), PrintRows(c.rows)) << c.what;
        // The printed forms can agree where the rows differ, since {"a|b"} and {"a", "b"} both
        // print as "[a|b]". This second comparison looks at the cells themselves.
        EXPECT_EQ(CSVReader::ParseCSV(c.text), c.rows) << c.what;
    }
}

// A one-column table whose last row ends in a lone line feed would otherwise lose that row.
TEST(CSVReaderTest, KeepsTheLastRowOfAOneColumnTable) {
    EXPECT_EQ(CSVReader::ParseCSV("x\r\ny\n"), (Rows{{"x"}, {"y\n"}}));
    EXPECT_EQ(CSVReader::ParseCSV("x\r\ny "), (Rows{{"x"}, {"y "}}));
    // Here the last line feed follows a row break directly, so it is skipped as white space and no
    // cell ever starts. In the first text it follows "y", so it stays in that cell.
    EXPECT_EQ(CSVReader::ParseCSV("x\r\n\n"), (Rows{{"x"}})) << "a blank last line is still no row";
}

TEST(CSVReaderTest, WhiteSpaceClass) {
    // 0x2000 and 0x200A are the two ends of a run of Unicode spaces; the values between them are
    // not tried here.
    for (char32_t c : {U'\t', U'\n', U'\v', U'\f', U'\r', U' ', char32_t{0x85}, char32_t{0xA0}, char32_t{0x1680},
                       char32_t{0x2000}, char32_t{0x200A}, char32_t{0x2028}, char32_t{0x2029}, char32_t{0x202F},
                       char32_t{0x205F}, char32_t{0x3000}}) {
        EXPECT_TRUE(CSVReader::IsWhiteSpace(c)) << std::hex << static_cast<unsigned>(c);
    }
    // Near misses matter most: 0x1F lies just below the space and 0x200B just past the run that
    // ends at 0x200A.
    for (char32_t c : {U'a', U',', U'"', char32_t{0x200B}, char32_t{0xFEFF}, char32_t{0x1F}, char32_t{0x180E}}) {
        EXPECT_FALSE(CSVReader::IsWhiteSpace(c)) << std::hex << static_cast<unsigned>(c);
    }
}
