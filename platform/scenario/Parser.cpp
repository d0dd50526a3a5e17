/*
 * Turns a script's text into a flat list of statements, a list of labels that point into it, and a
 * list of errors. Run takes classified lines from the Lexer and hands each to the method for its
 * kind, which adds finished statements or records an error and adds nothing, so one bad line does
 * not stop the rest from being parsed. Choice lines gather in pendingChoice_ until the group ends.
 * Alongside, statement lines are hashed into blockHash_, which CloseBlock stores with a label or
 * the prologue.
 */
#include "platform/scenario/Parser.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/scenario/Lexer.h"
#include "platform/scenario/ParameterStore.h"

namespace scenario {
namespace {

constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// The closing newline marks where one text ends, so that "ab" then "c" does not feed in the same
// bytes as "a" then "bc".
void HashInto(std::uint64_t& h, std::string_view text) {
    for (unsigned char c : text) {
        h ^= c;
        h *= kFnvPrime;
    }
    h ^= '\n';
    h *= kFnvPrime;
}

struct Args {
    std::vector<Word> positional;
    std::vector<std::pair<std::string, std::string>> options;

    // Null when the option was not written, which callers take as "keep the default". The pointer
    // leads into `options` and lasts until another option is added.
    const std::string* Option(std::string_view key) const {
        for (const auto& [k, v] : options) {
            if (k == key) return &v;
        }
        return nullptr;
    }
};

// Parses one script. Run moves the result out at its end, so an object serves for a single Run,
// and the text behind `source` must stay alive until then.
class ScriptParser {
public:
    // The file name is held once and shared by the script and its statements, so they can still
    // name their file after the parser is gone.
    ScriptParser(const std::string& fileName, std::string_view source)
        : source_(source), file_(std::make_shared<const std::string>(fileName)) {
        result_.script.file = file_;
    }

    ParseResult Run() {
        Script& s = result_.script;
        std::uint64_t all = kFnvOffset;
        // Covers the raw bytes, comments included, where the block hashes see only lines that pass
        // through HashLine.
        for (unsigned char c : source_) {
            all ^= c;
            all *= kFnvPrime;
        }
        s.contentHash = all;
        blockHash_ = kFnvOffset;

        Lexer lexer(source_);
        LexedLine l;
        while (lexer.Next(l)) {
            // A comment is skipped before the flush, so choices on either side of it stay one
            // group; a blank line is skipped after it and so splits them.
            if (l.kind == LineKind::Comment) continue;
            if (l.kind != LineKind::Choice) FlushChoices();
            if (l.kind == LineKind::Blank) continue;
            // Error and Make read their line number from here, so it has to be set before a
            // handler runs.
            current_ = l;
            if (l.kind == LineKind::Label) {
                // The order matters: waiting choices are already in the statement list, so the new
                // label's index falls after them, and the hash must be stored before StartLabel
                // makes the new label the last one.
                CloseBlock();
                StartLabel(l);
                continue;
            }
            HashLine(l);
            switch (l.kind) {
                case LineKind::Command: Command(l); break;
                case LineKind::Choice: Choice(l); break;
                case LineKind::Speech: Text(l.head, l.body, true); break;
                case LineKind::Narration: Text({}, l.body, false); break;
                default: break;
            }
        }
        // The script may end inside a choice group or a label, with no later line to close them.
        FlushChoices();
        CloseBlock();
        // Every script of the pack stays parsed while a story plays; growth by doubling left
        // about a third of the statement slots unused.
        s.statements.shrink_to_fit();
        s.labels.shrink_to_fit();
        return std::move(result_);
    }

private:
    // The hash follows the label's structure, not the words a reader sees: what each line is,
    // where it leads and what it does, so that a reworded or translated line keeps a saved
    // position valid while an added, removed or changed statement does not. Texts count by their
    // markup (pages, click waits, parameters), choices by target and condition, and @send by all
    // but the argument of a place name, the one command argument a player reads.
    void HashLine(const LexedLine& l) {
        // The kind goes in by its enum value, so reordering LineKind would change the hashes.
        char kind = static_cast<char>('0' + static_cast<int>(l.kind));
        HashInto(blockHash_, std::string_view(&kind, 1));
        switch (l.kind) {
            case LineKind::Speech:
                HashInto(blockHash_, Markup(l.head));
                HashInto(blockHash_, Markup(l.body));
                break;
            case LineKind::Narration: HashInto(blockHash_, Markup(l.body)); break;
            case LineKind::Choice: {
                // Cuts at the last arrow, as Choice does: "Go home -> house if brave" is hashed as
                // "-> house if brave".
                std::size_t arrow = l.body.rfind("->");
                HashInto(blockHash_, arrow == std::string_view::npos ? l.body : l.body.substr(arrow));
                break;
            }
            case LineKind::Command:
                HashInto(blockHash_, l.head);
                HashInto(blockHash_, l.head == "send" ? SendShape(l.body) : std::string(l.body));
                break;
            default:
                HashInto(blockHash_, l.head);
                HashInto(blockHash_, l.body);
                break;
        }
    }

    // The marks of a text ([l], [p], [r], {name}) in order, without its words.
    static std::string Markup(std::string_view text) {
        // For example "Hi {name}.[l] Bye[p]" gives "{name}[l][p]".
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Steps over the escaped character as ParseText does, so "\[l]" counts as words and
            // not as a click wait.
            if (text[i] == '\\') {
                ++i;
            } else if (text[i] == '[' || text[i] == '{') {
                std::size_t close = text.find(text[i] == '[' ? ']' : '}', i);
                // An unclosed mark takes the rest of the text; ParseText refuses such a text.
                if (close == std::string_view::npos) close = text.size() - 1;
                out.append(text.substr(i, close - i + 1));
                i = close;
            }
        }
        return out;
    }

    // "LocationName Harbor wait=true" becomes "LocationName wait=true", so a translated place name
    // leaves the hash alone while a changed wait does not. Other messages are returned whole.
    static std::string SendShape(std::string_view body) {
        std::size_t space = body.find_first_of(" \t");
        std::string_view name = body.substr(0, space);
        if (name != "LocationName") return std::string(body);
        std::string out(name);
        std::size_t wait = body.rfind("wait=");
        // Only a wait= with a blank before it counts, so the end of a word such as "nowait=" is
        // not taken for the option.
        if (wait != std::string_view::npos && wait > 0 && (body[wait - 1] == ' ' || body[wait - 1] == '\t')) {
            out += ' ';
            out.append(body.substr(wait));
        }
        return out;
    }

    void Error(int line, std::string message) {
        result_.errors.push_back({*file_, line, std::move(message)});
    }
    void Error(std::string message) { Error(current_.line, std::move(message)); }

    template <class T>
    T Make() {
        T node;
        node.file = file_;
        node.line = current_.line;
        return node;
    }
    template <class T>
    void Add(T node) {
        result_.script.statements.emplace_back(std::move(node));
    }

    // Ends the run of lines hashed so far: the result goes to the newest label, or to the prologue
    // while there is none. Starting again from the offset keeps a change under one label from
    // altering the hash of the next.
    void CloseBlock() {
        Script& s = result_.script;
        if (s.labels.empty()) s.prologueHash = blockHash_;
        else s.labels.back().hash = blockHash_;
        blockHash_ = kFnvOffset;
    }

    void StartLabel(const LexedLine& l) {
        std::string_view name = l.head;
        if (name.empty()) return Error(l.line, "label without a name");
        if (std::any_of(name.begin(), name.end(), [](char c) { return c == ' ' || c == '\t'; })) {
            return Error(l.line, "label name '" + std::string(name) + "' has a space in it");
        }
        Script& s = result_.script;
        // emplace leaves an existing entry alone, so the message can name the line of the first
        // label.
        auto [it, fresh] = labelLines_.emplace(std::string(name), l.line);
        if (!fresh) {
            return Error(l.line, "duplicate label *" + std::string(name) + " (first at line " +
                                     std::to_string(it->second) + ")");
        }
        // The label points at the next statement to be added; for a label with nothing after it
        // that is one past the end. The hash stays 0 until CloseBlock.
        s.labels.push_back({std::string(name), s.statements.size(), l.line, 0});
    }

    // Inline markup: [l] click wait, [r] line break, [p] new page, {name} parameter,
    // backslash escapes the next character.
    bool ParseText(std::string_view text, std::vector<std::vector<TextPiece>>& pages, bool allowWaits) {
        // There is one page from the start, so callers may use front() even for an empty text. As
        // an example, "A[l]B[p]C[l]" becomes a page of A, a click wait and B, and a page of C
        // alone.
        pages.assign(1, {});
        std::string literal;
        // Literal text is gathered across plain characters, escapes and [r], and becomes a piece
        // only when another mark or the end of the text is reached.
        auto flush = [&] {
            if (!literal.empty()) {
                pages.back().push_back({TextPiece::Kind::Literal, std::move(literal)});
                literal.clear();
            }
        };
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            // A backslash at the very end has nothing to escape and is kept as a character.
            if (c == '\\' && i + 1 < text.size()) {
                char n = text[++i];
                literal.push_back(n == 'n' ? '\n' : n);
            } else if (c == '[') {
                std::size_t close = text.find(']', i);
                if (close == std::string_view::npos) {
                    Error("'[' without ']' (write \\[ for a bracket)");
                    return false;
                }
                std::string_view tag = text.substr(i + 1, close - i - 1);
                if (tag == "r") {
                    literal.push_back('\n');
                } else if ((tag == "l" || tag == "p") && !allowWaits) {
                    // Refusing [p] is what lets the callers for speakers and choices rely on a
                    // single page.
                    Error("[" + std::string(tag) + "] is not allowed here");
                    return false;
                } else if (tag == "l") {
                    flush();
                    pages.back().push_back({TextPiece::Kind::ClickWait, {}});
                } else if (tag == "p") {
                    flush();
                    pages.emplace_back();
                } else {
                    Error("unknown text tag [" + std::string(tag) + "]");
                    return false;
                }
                i = close;
            } else if (c == '{') {
                std::size_t close = text.find('}', i);
                if (close == std::string_view::npos) {
                    Error("'{' without '}' (write \\{ for a brace)");
                    return false;
                }
                std::string_view name = Trim(text.substr(i + 1, close - i - 1));
                if (name.empty()) {
                    Error("empty parameter name in {}");
                    return false;
                }
                flush();
                pages.back().push_back({TextPiece::Kind::Parameter, std::string(name)});
                i = close;
            } else {
                literal.push_back(c);
            }
        }
        flush();
        // A trailing [l] or [p] would leave an empty click or page: drop it.
        for (auto& page : pages) {
            while (!page.empty() && page.back().kind == TextPiece::Kind::ClickWait) page.pop_back();
        }
        // The search starts at the second page: the first is kept even when empty, and Text tells
        // a line without text by it.
        pages.erase(std::remove_if(pages.begin() + 1, pages.end(), [](const auto& p) { return p.empty(); }),
                    pages.end());
        return true;
    }

    // A line with [p] in it can give several statements, one per page, all with the same line
    // number. Both texts are parsed before anything is added, so an error leaves no half of the
    // line behind.
    void Text(std::string_view speaker, std::string_view body, bool speech) {
        std::vector<std::vector<TextPiece>> speakerPieces, pages;
        if (speech) {
            if (!ParseText(speaker, speakerPieces, false)) return;
            if (speakerPieces.front().empty()) return Error("speaker name is empty");
        }
        if (!ParseText(body, pages, true)) return;
        if (pages.size() == 1 && pages.front().empty()) return Error("line has a speaker but no text");
        for (auto& page : pages) {
            auto node = Make<TextStmt>();
            // Copied and not moved, since the later pages need the speaker too.
            if (speech) node.speaker = speakerPieces.front();
            node.text = std::move(page);
            Add(std::move(node));
        }
    }

    void Choice(const LexedLine& l) {
        std::string_view body = l.body;
        // The last arrow separates text from target, so the text may hold arrows itself: "Take A
        // -> B -> left" offers "Take A -> B" and leads to left.
        std::size_t arrow = body.rfind("->");
        if (arrow == std::string_view::npos) return Error("choice needs '-> label'");
        std::string_view text = Trim(body.substr(0, arrow));
        std::string_view rest = Trim(body.substr(arrow + 2));
        if (text.empty()) return Error("choice has no text");
        ChoiceOption option;
        option.line = l.line;
        std::vector<std::vector<TextPiece>> pages;
        if (!ParseText(text, pages, false)) return;
        option.text = std::move(pages.front());
        if (!Target(rest, option.target, option.condition, "choice")) return;
        // Made only once an option has parsed, so a choice statement is never without options and
        // carries the line of its first accepted one.
        if (!pendingChoice_) {
            pendingChoice_ = Make<ChoiceStmt>();
        }
        pendingChoice_->options.push_back(std::move(option));
    }

    // Does nothing when no group is waiting, so Run can call it ahead of other lines without a
    // test. Called any later, the group would land behind the statement of the line that ended it.
    void FlushChoices() {
        if (!pendingChoice_) return;
        Add(std::move(*pendingChoice_));
        pendingChoice_.reset();
    }

    // "label [if condition]"
    bool Target(std::string_view rest, std::string& target, std::optional<Expression>& condition,
                const char* what) {
        // Splits "shop if gold >= 5" into the label "shop" and the condition " gold >= 5". Whether
        // the label exists is not checked here; it may stand further down the script.
        std::size_t end = 0;
        while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
        target = std::string(NormalizeLabel(rest.substr(0, end)));
        if (target.empty()) {
            Error(std::string(what) + " needs a label");
            return false;
        }
        std::string_view tail = Trim(rest.substr(end));
        if (tail.empty()) return true;
        // The character after "if" must be a blank, so that "iffy" is refused and not read as the
        // condition "fy".
        if (tail.substr(0, 2) != "if" || (tail.size() > 2 && tail[2] != ' ' && tail[2] != '\t')) {
            Error("unexpected '" + std::string(tail) + "' after the label (a condition starts with 'if')");
            return false;
        }
        std::string error;
        condition = Expression::Parse(tail.substr(2), error);
        if (!condition) {
            Error(error);
            return false;
        }
        return true;
    }

    // "sky fade=2" with the key fade gives the positional word sky and the option fade with value
    // 2. A word with an unknown key stays positional, so Count can report it: in "@bg sky fad=2"
    // it is one word too many.
    bool SplitArgs(std::string_view body, std::initializer_list<std::string_view> keys, Args& args) {
        std::vector<Word> words;
        std::string error;
        if (!Lexer::SplitWords(body, words, error)) {
            Error(error);
            return false;
        }
        for (auto& w : words) {
            // A quoted word is never an option, which lets an argument such as "wait=true" be
            // passed as text.
            std::size_t eq = w.quoted ? std::string::npos : w.text.find('=');
            if (eq != std::string::npos && eq > 0) {
                std::string key = w.text.substr(0, eq);
                if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
                    if (args.Option(key)) {
                        Error("option " + key + " given twice");
                        return false;
                    }
                    args.options.emplace_back(key, w.text.substr(eq + 1));
                    continue;
                }
            }
            args.positional.push_back(std::move(w));
        }
        return true;
    }

    bool Count(const Args& args, std::size_t min, std::size_t max, const char* usage) {
        if (args.positional.size() < min) {
            Error(std::string("usage: ") + usage);
            return false;
        }
        if (args.positional.size() > max) {
            Error("unexpected '" + args.positional[max].text + "' (usage: " + usage + ")");
            return false;
        }
        return true;
    }

    // Leaves `out` alone when the option is missing, so the statement keeps its own default.
    bool Seconds(const Args& args, const char* key, float& out) {
        const std::string* v = args.Option(key);
        if (!v) return true;
        auto n = ParseNumber(*v);
        if (!n || *n < 0) {
            Error(std::string(key) + "= needs a number of seconds, not '" + *v + "'");
            return false;
        }
        out = static_cast<float>(*n);
        return true;
    }

    // The result is a fraction from 0 to 1, both ends allowed, with left and right halfway between
    // the center and the ends.
    bool Place(const std::string& v, std::optional<float>& out) {
        if (v == "left") out = 0.25f;
        else if (v == "center") out = 0.5f;
        else if (v == "right") out = 0.75f;
        else if (auto n = ParseNumber(v); n && *n >= 0 && *n <= 1) out = static_cast<float>(*n);
        else {
            Error("at= is left, center, right or a number from 0 to 1, not '" + v + "'");
            return false;
        }
        return true;
    }

    bool Flag(const std::string& v, const char* key, bool& out) {
        if (v == "true") out = true;
        else if (v == "false") out = false;
        else {
            Error(std::string(key) + "= is true or false, not '" + v + "'");
            return false;
        }
        return true;
    }

    // Pictures and sounds are files of the pack: a plain file name, never a path, so that a
    // downloaded script cannot point outside its pack.
    bool NameArg(const Word& w, std::string& out, const char* what) {
        if (w.text.empty()) {
            Error(std::string(what) + " name is empty");
            return false;
        }
        // The length 3 is given because the set holds a NUL, at which a plain C string would end.
        if (w.text.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos || w.text == "." || w.text == "..") {
            Error(std::string(what) + " name '" + w.text + "' must be a plain name, not a path");
            return false;
        }
        out = w.text;
        return true;
    }

    // Each branch adds its statement as the last step, so a refused argument leaves none behind.
    // SplitArgs has to run before Count, which looks at the words it found; the || keeps that
    // order and stops at the first error.
    void Command(const LexedLine& l) {
        std::string_view name = l.head;
        std::string_view body = l.body;
        Args a;
        if (name == "bg") {
            if (!SplitArgs(body, {"fade"}, a) || !Count(a, 1, 1, "@bg PICTURE|none [fade=S]")) return;
            auto n = Make<BackgroundStmt>();
            // The word none leaves the picture at its default and skips the name check.
            if (a.positional[0].text != "none" && !NameArg(a.positional[0], n.picture, "picture")) return;
            if (!Seconds(a, "fade", n.fade)) return;
            Add(std::move(n));
        } else if (name == "show") {
            if (!SplitArgs(body, {"at", "fade"}, a) || !Count(a, 1, 2, "@show ID [PICTURE] [at=left|center|right|X] [fade=S]")) return;
            auto n = Make<ShowStmt>();
            if (!NameArg(a.positional[0], n.id, "character")) return;
            // With one word the ID is also the picture: "@show anna" uses anna for both.
            if (!NameArg(a.positional.size() > 1 ? a.positional[1] : a.positional[0], n.picture, "picture")) return;
            if (const auto* at = a.Option("at"); at && !Place(*at, n.x)) return;
            if (!Seconds(a, "fade", n.fade)) return;
            Add(std::move(n));
        } else if (name == "hide") {
            if (!SplitArgs(body, {"fade"}, a) || !Count(a, 1, 1, "@hide ID|all [fade=S]")) return;
            auto n = Make<HideStmt>();
            if (a.positional[0].text != "all") n.id = a.positional[0].text;
            if (!Seconds(a, "fade", n.fade)) return;
            Add(std::move(n));
        } else if (name == "bgm") {
            if (!SplitArgs(body, {"fade", "loop"}, a) || !Count(a, 1, 1, "@bgm NAME|none [fade=S] [loop=true|false]")) return;
            auto n = Make<MusicStmt>();
            if (a.positional[0].text != "none" && !NameArg(a.positional[0], n.name, "music")) return;
            if (!Seconds(a, "fade", n.fade)) return;
            if (const auto* loop = a.Option("loop"); loop && !Flag(*loop, "loop", n.loop)) return;
            Add(std::move(n));
        } else if (name == "se") {
            if (!SplitArgs(body, {}, a) || !Count(a, 1, 1, "@se NAME")) return;
            auto n = Make<SoundStmt>();
            if (!NameArg(a.positional[0], n.name, "sound")) return;
            Add(std::move(n));
        } else if (name == "wait") {
            if (!SplitArgs(body, {}, a) || !Count(a, 1, 1, "@wait SECONDS")) return;
            auto s = ParseNumber(a.positional[0].text);
            if (!s || *s < 0) return Error("@wait needs a number of seconds, not '" + a.positional[0].text + "'");
            auto n = Make<WaitStmt>();
            n.seconds = static_cast<float>(*s);
            Add(std::move(n));
        } else if (name == "send") {
            if (!SplitArgs(body, {"wait"}, a) || !Count(a, 1, 2, "@send NAME [ARGUMENT] [wait=true]")) return;
            auto n = Make<SendMessageStmt>();
            if (!NameArg(a.positional[0], n.name, "message")) return;
            if (a.positional.size() > 1) n.argument = a.positional[1].text;
            if (const auto* w = a.Option("wait"); w && !Flag(*w, "wait", n.wait)) return;
            Add(std::move(n));
        } else if (name == "waitinput") {
            if (!body.empty()) return Error("@waitinput takes no arguments");
            Add(Make<WaitInputStmt>());
        } else if (name == "end") {
            if (!body.empty()) return Error("@end takes no arguments");
            Add(Make<EndStmt>());
        } else if (name == "jump") {
            auto n = Make<JumpStmt>();
            if (!Target(body, n.target, n.condition, "@jump")) return;
            Add(std::move(n));
        } else if (name == "set" || name == "param") {
            // The first '=' ends the name, so the value may hold more of them: "rich = gold == 5"
            // sets rich from " gold == 5".
            std::size_t eq = body.find('=');
            std::string_view pname = Trim(body.substr(0, eq));
            if (eq == std::string_view::npos || pname.empty()) {
                return Error("usage: @" + std::string(name) + " NAME = VALUE");
            }
            // A '}' in a name, for one, would end its {name} mark in a text too early.
            if (std::any_of(pname.begin(), pname.end(), [](char c) { return std::string_view(" \t\"(){}[]!=<>+-*/&|,").find(c) != std::string_view::npos; }) ||
                (pname.front() >= '0' && pname.front() <= '9') || pname == "true" || pname == "false" ||
                pname == "and" || pname == "or" || pname == "not") {
                return Error("'" + std::string(pname) + "' cannot be a parameter name");
            }
            std::string error;
            auto expr = Expression::Parse(body.substr(eq + 1), error);
            if (!expr) return Error(error);
            if (name == "set") {
                auto n = Make<SetStmt>();
                n.name = std::string(pname);
                n.value = std::move(*expr);
                Add(std::move(n));
            } else {
                // The store is empty, so a start value has no other parameter to draw on.
                ParameterStore none;
                auto v = expr->Evaluate(none, error);
                if (!v) return Error("@param needs a plain value (a number, a \"text\", true or false)");
                auto n = Make<ParamStmt>();
                n.name = std::string(pname);
                n.start = std::move(*v);
                Add(std::move(n));
            }
        } else if (name.empty()) {
            Error("'@' without a command name");
        } else {
            Error("unknown command @" + std::string(name));
        }
    }

    std::string_view source_;
    std::shared_ptr<const std::string> file_;
    ParseResult result_;
    LexedLine current_;
    std::uint64_t blockHash_ = kFnvOffset;
    std::optional<ChoiceStmt> pendingChoice_;
    std::unordered_map<std::string, int> labelLines_;
};

}  // namespace

// Errors do not stop the parse: the result holds the accepted statements beside the errors, so a
// caller must look at the errors to know whether the script is complete.
ParseResult Parser::Parse(const std::string& fileName, std::string_view source) {
    return ScriptParser(fileName, source).Run();
}

// Must list the same names that Command handles; a command added there belongs here too.
const std::vector<std::string_view>& Parser::CommandNames() {
    static const std::vector<std::string_view> names = {"bg",   "show", "hide", "bgm",       "se",
                                                        "wait", "send", "waitinput", "jump", "set",
                                                        "param", "end"};
    return names;
}

}  // namespace scenario
