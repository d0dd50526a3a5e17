/*
 * Cuts the source at line feeds and sorts each piece by its first character, handing out views
 * into the source instead of copies. The position and line count move forward together, so blank
 * and comment lines are returned too and line numbers stay true. Command arguments come out as one
 * piece, which SplitWords breaks up separately into owned strings.
 */
#include "platform/scenario/Lexer.h"

#include <cstring>

namespace scenario {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kSpeakerOpen = "【";
constexpr std::string_view kSpeakerClose = "】";

// The carriage return counts as space, which is how Trim drops the end of a CRLF line.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string_view Trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsSpace(text[b])) ++b;
    while (e > b && IsSpace(text[e - 1])) --e;
    return text.substr(b, e - b);
}

Lexer::Lexer(std::string_view source) : source_(source) {
    if (source_.substr(0, kBom.size()) == kBom) pos_ = kBom.size();
}

bool Lexer::Next(LexedLine& out) {
    // A line feed at the very end adds no blank line: "a\n" gives one line, then false.
    if (pos_ >= source_.size()) return false;
    const char* start = source_.data() + pos_;
    std::size_t remaining = source_.size() - pos_;
    const void* nl = std::memchr(start, '\n', remaining);
    std::size_t len = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : remaining;
    pos_ += nl ? len + 1 : len;
    ++line_;

    std::string_view raw = Trim(std::string_view(start, len));
    // Clears what the caller's last line left behind, since most kinds fill only one of head and
    // body.
    out = LexedLine{};
    out.line = line_;
    if (raw.empty()) return true;

    switch (raw.front()) {
        case '#': out.kind = LineKind::Comment; return true;
        case '*':
            out.kind = LineKind::Label;
            out.head = Trim(raw.substr(1));
            return true;
        case '@': {
            out.kind = LineKind::Command;
            // "@bg  room fade" gives head "bg" and body "room fade"; a lone "@" gives an empty
            // head.
            std::size_t i = 1;
            while (i < raw.size() && !IsSpace(raw[i])) ++i;
            out.head = raw.substr(1, i - 1);
            out.body = Trim(raw.substr(i));
            return true;
        }
        case '?':
            out.kind = LineKind::Choice;
            out.body = Trim(raw.substr(1));
            return true;
        case '\\':
            out.kind = LineKind::Narration;
            // Not trimmed again, so spaces after the backslash stay in the text.
            out.body = raw.substr(1);
            return true;
        default: break;
    }
    // The bracket is several bytes long in UTF-8, so the switch on one char can't catch it.
    // Without a closing bracket the whole line becomes narration.
    if (raw.substr(0, kSpeakerOpen.size()) == kSpeakerOpen) {
        std::size_t close = raw.find(kSpeakerClose, kSpeakerOpen.size());
        if (close != std::string_view::npos) {
            out.kind = LineKind::Speech;
            out.head = Trim(raw.substr(kSpeakerOpen.size(), close - kSpeakerOpen.size()));
            out.body = Trim(raw.substr(close + kSpeakerClose.size()));
            return true;
        }
    }
    out.kind = LineKind::Narration;
    out.body = raw;
    return true;
}

bool Lexer::SplitWords(std::string_view args, std::vector<Word>& out, std::string& error) {
    out.clear();
    std::size_t i = 0;
    while (i < args.size()) {
        while (i < args.size() && IsSpace(args[i])) ++i;
        if (i >= args.size()) break;
        Word w;
        w.offset = i;
        if (args[i] == '"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < args.size()) {
                char c = args[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // Other backslashes stay as written: \n in quotes remains two characters.
                if (c == '\\' && i < args.size() && (args[i] == '"' || args[i] == '\\')) c = args[i++];
                w.text.push_back(c);
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            std::size_t b = i;
            while (i < args.size() && !IsSpace(args[i])) ++i;
            w.text.assign(args.substr(b, i - b));
        }
        out.push_back(std::move(w));
    }
    return true;
}

}  // namespace scenario
