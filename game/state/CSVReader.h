#pragma once
// Reads the master tables: comma-separated cells, double quotes around cells that hold commas,
// line breaks or doubled quotes, no header row.
//
// Cells are never trimmed. After a row break every white-space character is skipped, so blank and
// indented lines make no rows and a row's first cell loses its leading white space. A text that
// ends with a carriage return and line feed ends cleanly; one that ends with a lone line feed
// keeps that line feed at the end of its last cell. White space is what a regular expression's
// \s matches, Unicode separators such as U+00A0 and U+3000 included.

#include <string>
#include <vector>

class CSVReader {
public:
    enum class ParsingMode {
        None = 0,  // not used
        OutQuote = 1,
        InQuote = 2,
    };

    // The rows of `src` (UTF-8), each a list of its cells' texts. Bytes that are not UTF-8 pass
    // through unchanged.
    static std::vector<std::vector<std::string>> ParseCSV(const std::string& src);

    // The white space skipped after row breaks.
    static bool IsWhiteSpace(char32_t c);
};
