/*
 * Turns the text of a condition or value into a flat list of postfix steps, and works that list
 * out on a small stack. Parse trims the text into the expression's own source, and the parser
 * walks it with one token of look-ahead, one method per level of precedence, each calling the next
 * tighter one and emitting its operator after the operands. Evaluate then needs no precedence: `1
 * + 2 * 3` is stored as 1 2 3 * + and gives 7. Both report failure by returning nothing and
 * setting the error text.
 */
#include "platform/scenario/Expression.h"

#include <cstring>

#include "platform/scenario/Lexer.h"
#include "platform/scenario/ParameterStore.h"

namespace scenario {

// Recursive descent over the expression text; emits postfix steps.
class ExpressionParser {
public:
    ExpressionParser(std::string_view text, Expression& out) : text_(text), out_(out) {}

    // Succeeds only when the whole text is one expression: after ParseOr the next token must be
    // End, so `1 2` or a chained `a < b < c` fails here on what is left over.
    bool Run(std::string& error) {
        Advance();
        if (!ParseOr()) {
            error = error_;
            return false;
        }
        if (tok_.kind != Tok::End) {
            error = "unexpected '" + std::string(tok_.text) + "' in expression";
            return false;
        }
        return true;
    }

private:
    enum class Tok { End, Number, Text, Name, Op, Open, Close, Bad };
    struct Token {
        Tok kind = Tok::End;
        std::string_view text;
        std::string value;  // unescaped text literal
        double number = 0;
    };

    static bool IsNameChar(char c) {
        return c != ' ' && c != '\t' && !std::strchr("()\"!=<>+-*/&|,", c) && c != '\0';
    }

    void Advance() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
        tok_ = Token{};
        if (pos_ >= text_.size()) return;
        std::size_t b = pos_;
        char c = text_[pos_];
        if (c == '(' || c == ')') {
            ++pos_;
            tok_.kind = c == '(' ? Tok::Open : Tok::Close;
        } else if (c == '"') {
            ++pos_;
            // Bad until the closing quote turns up; a text that ends first stays Bad, and
            // ParsePrimary tells it from a bad number by the quote its token begins with.
            tok_.kind = Tok::Bad;
            while (pos_ < text_.size()) {
                char d = text_[pos_++];
                if (d == '"') {
                    tok_.kind = Tok::Text;
                    break;
                }
                // A backslash takes the next character as it is, so `\"` does not close the text
                // and `\n` gives the letter n.
                if (d == '\\' && pos_ < text_.size()) d = text_[pos_++];
                tok_.value.push_back(d);
            }
        } else if (c >= '0' && c <= '9') {
            while (pos_ < text_.size() && ((text_[pos_] >= '0' && text_[pos_] <= '9') || text_[pos_] == '.')) ++pos_;
            auto n = ParseNumber(text_.substr(b, pos_ - b));
            tok_.kind = n ? Tok::Number : Tok::Bad;
            tok_.number = n.value_or(0);
        } else if (std::strchr("!=<>+-*/&|", c)) {
            ++pos_;
            if (pos_ < text_.size()) {
                char d = text_[pos_];
                // Joins the two-character operators, such as `<=` and `&&`. A lone `&` or `|`
                // stays a token that no rule takes, so it ends in an "unexpected" error.
                if ((d == '=' && std::strchr("!=<>", c)) || (c == '&' && d == '&') || (c == '|' && d == '|')) ++pos_;
            }
            tok_.kind = Tok::Op;
        } else {
            while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
            tok_.kind = Tok::Name;
        }
        tok_.text = text_.substr(b, pos_ - b);
        if (tok_.kind == Tok::Name) {
            // Word forms become their symbols, so the parse methods look for one spelling. The
            // whole token is compared, so `order` stays a name, and a quoted "or" is a Text token,
            // which this leaves alone.
            if (tok_.text == "and") tok_.text = "&&", tok_.kind = Tok::Op;
            else if (tok_.text == "or") tok_.text = "||", tok_.kind = Tok::Op;
            else if (tok_.text == "not") tok_.text = "!", tok_.kind = Tok::Op;
        }
    }

    bool IsOp(std::string_view op) const { return tok_.kind == Tok::Op && tok_.text == op; }
    void Emit(Expression::Op op) { out_.steps_.emplace_back(op); }

    bool Fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return false;
    }

    bool ParseOr() {
        if (!ParseAnd()) return false;
        while (IsOp("||")) {
            Advance();
            if (!ParseAnd()) return false;
            Emit(Expression::Op::Or);
        }
        return true;
    }
    bool ParseAnd() {
        if (!ParseNot()) return false;
        while (IsOp("&&")) {
            Advance();
            if (!ParseNot()) return false;
            Emit(Expression::Op::And);
        }
        return true;
    }
    // Counts one level of nesting for the span of a recursive descent.
    struct Nest {
        explicit Nest(int& depth) : depth_(depth) { ++depth_; }
        ~Nest() { --depth_; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;
        int& depth_;
    };
    // Asked after Nest has counted the new level: 64 levels pass and the 65th is refused.
    // Parentheses, `not` and unary minus share one counter, so mixing them gains no extra depth.
    bool TooDeep() {
        if (depth_ <= Expression::kMaxNestingDepth) return false;
        Fail("expression nested deeper than " + std::to_string(Expression::kMaxNestingDepth) + " levels");
        return true;
    }

    // Binds looser than a comparison: `not a == b` becomes a b == not. `not not a` recurses, hence
    // the depth check.
    bool ParseNot() {
        if (IsOp("!")) {
            Nest nest(depth_);
            if (TooDeep()) return false;
            Advance();
            if (!ParseNot()) return false;
            Emit(Expression::Op::Not);
            return true;
        }
        return ParseCompare();
    }
    bool ParseCompare() {
        if (!ParseSum()) return false;
        static constexpr std::pair<std::string_view, Expression::Op> ops[] = {
            {"==", Expression::Op::Eq}, {"!=", Expression::Op::Ne}, {"<", Expression::Op::Lt},
            {"<=", Expression::Op::Le}, {">", Expression::Op::Gt},  {">=", Expression::Op::Ge}};
        for (const auto& [text, op] : ops) {
            if (IsOp(text)) {
                Advance();
                if (!ParseSum()) return false;
                Emit(op);
                return true;
            }
        }
        // Caught here for a clearer message than the leftover-token error of Run.
        if (IsOp("=")) return Fail("'=' in a condition: compare with '=='");
        return true;
    }
    // Groups from the left: `8 - 3 - 2` is emitted as 8 3 - 2 - and gives 3, where recursing on
    // the right operand would give 7. A long chain also adds no nesting this way.
    bool ParseSum() {
        if (!ParseProduct()) return false;
        while (IsOp("+") || IsOp("-")) {
            auto op = tok_.text == "+" ? Expression::Op::Add : Expression::Op::Sub;
            Advance();
            if (!ParseProduct()) return false;
            Emit(op);
        }
        return true;
    }
    bool ParseProduct() {
        if (!ParseUnary()) return false;
        while (IsOp("*") || IsOp("/")) {
            auto op = tok_.text == "*" ? Expression::Op::Mul : Expression::Op::Div;
            Advance();
            if (!ParseUnary()) return false;
            Emit(op);
        }
        return true;
    }
    bool ParseUnary() {
        if (IsOp("-")) {
            Nest nest(depth_);
            if (TooDeep()) return false;
            Advance();
            if (!ParseUnary()) return false;
            Emit(Expression::Op::Neg);
            return true;
        }
        return ParsePrimary();
    }
    bool ParsePrimary() {
        switch (tok_.kind) {
            case Tok::Number:
                out_.steps_.emplace_back(Expression::Op::Push, Value(tok_.number));
                Advance();
                return true;
            case Tok::Text:
                out_.steps_.emplace_back(Expression::Op::Push, Value(tok_.value));
                Advance();
                return true;
            case Tok::Name:
                if (tok_.text == "true" || tok_.text == "false") {
                    out_.steps_.emplace_back(Expression::Op::Push, Value(tok_.text == "true"));
                } else {
                    // Copied, since the token is a view of the source, and made a std::string so
                    // that the Step constructor that fills the name is taken. Whether the
                    // parameter exists is found out in Evaluate.
                    out_.steps_.emplace_back(Expression::Op::Load, std::string(tok_.text));
                }
                Advance();
                return true;
            case Tok::Open: {
                Nest nest(depth_);
                if (TooDeep()) return false;
                Advance();
                if (!ParseOr()) return false;
                if (tok_.kind != Tok::Close) return Fail("missing ')' in expression");
                Advance();
                return true;
            }
            case Tok::End: return Fail("expression ends too early");
            case Tok::Bad:
                return Fail(tok_.text.front() == '"' ? "unclosed quote in expression"
                                                     : "bad number '" + std::string(tok_.text) + "'");
            default: return Fail("unexpected '" + std::string(tok_.text) + "' in expression");
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    Token tok_;
    Expression& out_;
    std::string error_;
    int depth_ = 0;
};

std::optional<Expression> Expression::Parse(std::string_view text, std::string& error) {
    Expression e;
    e.source_ = std::string(Trim(text));
    // The tokens are views into e.source_, so it has to be set before the parser is made and left
    // alone while it runs; the steps hold copies, so nothing in the result points back to it.
    ExpressionParser parser(e.source_, e);
    if (!parser.Run(error)) return std::nullopt;
    return e;
}

namespace {

// Orders two numbers or two texts as -1, 0 or 1; false for other pairs, such as a number and a
// text, which have no order. Equality does not come this way, so `==` raises no error on mixed
// kinds.
bool Compare(const Value& a, const Value& b, int& out) {
    if (a.IsNumber() && b.IsNumber()) {
        double x = a.AsNumber(), y = b.AsNumber();
        out = x < y ? -1 : (x > y ? 1 : 0);
        return true;
    }
    if (a.IsText() && b.IsText()) {
        int c = a.ToString().compare(b.ToString());
        out = c < 0 ? -1 : (c > 0 ? 1 : 0);
        return true;
    }
    return false;
}

}  // namespace

std::optional<Value> Expression::Evaluate(const ParameterStore& params, std::string& error) const {
    std::vector<Value> stack;
    stack.reserve(8);
    for (const Step& s : steps_) {
        switch (s.op) {
            case Op::Push: stack.push_back(s.value); continue;
            case Op::Load: {
                const Value* v = params.Find(s.name);
                if (!v) {
                    error = "unknown parameter '" + s.name + "'";
                    return std::nullopt;
                }
                stack.push_back(*v);
                continue;
            }
            case Op::Neg: stack.back() = Value(-stack.back().AsNumber()); continue;
            case Op::Not: stack.back() = Value(!stack.back().AsFlag()); continue;
            default: break;
        }
        // What is left takes two operands: the right one is on top, and the left one's slot takes
        // the result. For `7 - 2`, b is 2 and a is 7.
        Value b = std::move(stack.back());
        stack.pop_back();
        Value& a = stack.back();
        int cmp = 0;
        switch (s.op) {
            case Op::Add:
                if (a.IsText() || b.IsText()) {
                    std::string joined = a.ToString();
                    const std::string right = b.ToString();
                    // Measured before joining, so an oversized text is never built; exactly 65536
                    // bytes still pass.
                    if (joined.size() + right.size() > kMaxTextBytes) {
                        error = "text longer than " + std::to_string(kMaxTextBytes) + " bytes";
                        return std::nullopt;
                    }
                    a = Value(joined + right);
                } else a = Value(a.AsNumber() + b.AsNumber());
                break;
            case Op::Sub: a = Value(a.AsNumber() - b.AsNumber()); break;
            case Op::Mul: a = Value(a.AsNumber() * b.AsNumber()); break;
            case Op::Div:
                if (b.AsNumber() == 0) {
                    error = "division by zero";
                    return std::nullopt;
                }
                a = Value(a.AsNumber() / b.AsNumber());
                break;
            case Op::Eq: a = Value(a == b); break;
            case Op::Ne: a = Value(!(a == b)); break;
            case Op::Lt:
            case Op::Le:
            case Op::Gt:
            case Op::Ge:
                if (!Compare(a, b, cmp)) {
                    error = std::string("cannot order a ") + Value::KindName(a.kind()) + " and a " +
                            Value::KindName(b.kind());
                    return std::nullopt;
                }
                a = Value(s.op == Op::Lt ? cmp < 0 : s.op == Op::Le ? cmp <= 0 : s.op == Op::Gt ? cmp > 0 : cmp >= 0);
                break;
            // Both sides have been worked out by now, so an unknown name on the right is an error
            // even when the left side settles the answer.
            case Op::And: a = Value(a.AsFlag() && b.AsFlag()); break;
            case Op::Or: a = Value(a.AsFlag() || b.AsFlag()); break;
            default: break;
        }
    }
    // An Expression made without Parse has no steps and gives a default Value.
    return stack.empty() ? Value() : stack.back();
}

// In order of appearance; a name read twice is listed twice.
std::vector<std::string> Expression::Names() const {
    std::vector<std::string> out;
    for (const Step& s : steps_) {
        if (s.op == Op::Load) out.push_back(s.name);
    }
    return out;
}

}  // namespace scenario
