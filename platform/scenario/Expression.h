#pragma once
// A condition or a value in a script: literals (12, "text", true), parameter names, arithmetic
// (+ - * /), comparisons (== != < <= > >=) and logic (and or not, && || !), with parentheses.
// Parsed once into postfix order so that evaluating it allocates nothing for numbers and flags.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenario/Value.h"

namespace scenario {

class ParameterStore;

class Expression {
public:
    // Deeper nesting (parentheses, chains of `not` or unary minus) is refused: the parser is
    // recursive, and a hostile line must not overflow the stack.
    static constexpr int kMaxNestingDepth = 64;
    // A text produced by `+` longer than this is an error of the script: a loop that doubles a
    // text would otherwise grow memory without bound.
    static constexpr std::size_t kMaxTextBytes = 64 * 1024;

    // The parsed expression, or nothing with `error` set.
    static std::optional<Expression> Parse(std::string_view text, std::string& error);

    // Unknown names yield nothing with `error` set (the caller knows file and line).
    std::optional<Value> Evaluate(const ParameterStore& params, std::string& error) const;

    // Parameter names the expression reads, for the lint.
    std::vector<std::string> Names() const;
    const std::string& source() const { return source_; }

private:
    enum class Op { Push, Load, Neg, Not, Add, Sub, Mul, Div, Eq, Ne, Lt, Le, Gt, Ge, And, Or };
    struct Step {
        explicit Step(Op o) : op(o) {}
        Step(Op o, Value v) : op(o), value(std::move(v)) {}
        Step(Op o, std::string n) : op(o), name(std::move(n)) {}
        Op op;
        Value value;       // Push
        std::string name;  // Load
    };
    friend class ExpressionParser;
    std::vector<Step> steps_;
    std::string source_;
};

}  // namespace scenario
