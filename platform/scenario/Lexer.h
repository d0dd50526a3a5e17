#pragma once
// Splits a script into classified lines. The format is line oriented, so a line is the lexer's
// token: its kind is decided by its first character and the parser reads the pieces.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

enum class LineKind {
    Blank,      // empty or white space only
    Comment,    // "# ..."
    Label,      // "*name"
    Command,    // "@name arguments"
    Choice,     // "? text -> label [if condition]"
    Speech,     // "【speaker】text"
    Narration,  // anything else; a leading backslash makes any line narration
};

struct LexedLine {
    LineKind kind = LineKind::Blank;
    int line = 0;
    std::string_view head;  // label name, command name or speaker (trimmed)
    std::string_view body;  // command arguments, choice or spoken text (trimmed)
};

// One word of a command's arguments: a bare word or a "quoted text" with \" and \\ escapes.
struct Word {
    std::string text;
    std::size_t offset = 0;  // where the word starts in the argument text
    bool quoted = false;
};

class Lexer {
public:
    // `source` must outlive the lexer and the lines it hands out. A UTF-8 byte-order mark at the
    // start is skipped; both LF and CRLF line ends are read.
    explicit Lexer(std::string_view source);

    // The next line, or false at the end of the source.
    bool Next(LexedLine& out);

    // Splits command arguments into words; false with `error` set on an unclosed quote.
    static bool SplitWords(std::string_view args, std::vector<Word>& out, std::string& error);

private:
    std::string_view source_;
    std::size_t pos_ = 0;
    int line_ = 0;
};

std::string_view Trim(std::string_view text);

}  // namespace scenario
