/*
 * Covers the expressions used in scripts and the store that holds the parameters they read. An
 * expression is first parsed from text, then evaluated against a ParameterStore; both steps report
 * failure through an empty result and an error string. The limits on nesting, on one text and on
 * all stored texts are tested exactly at the edge and just past it. The store tests also follow
 * values through conversion, saving, reset and restore.
 */
#include "platform/scenario/Expression.h"

#include <gtest/gtest.h>

#include "platform/scenario/ParameterStore.h"

namespace scenario {
namespace {

TEST(ExpressionTest, EvaluatesWithPrecedenceAndParameters) {
    ParameterStore p;
    p.Declare("线索", Value(2));
    p.Declare("name", Value("林"));
    p.Declare("门开了", Value(false));
    struct Case {
        const char* text;
        Value expected;
    };
    // Unary minus binds to the name alone and division keeps fractions: with 线索 = 2, the third
    // case is -2 + 2.5 = 0.5. Adding a number to a text joins them, so name + 线索 gives 林2.
    const Case cases[] = {
        {"1 + 2 * 3", Value(7)},
        {"(1 + 2) * 3", Value(9)},
        {"-线索 + 10 / 4", Value(0.5)},
        {"线索 >= 2 and not 门开了", Value(true)},
        {"线索 > 2 || 门开了", Value(false)},
        {"!门开了 && 线索 == 2", Value(true)},
        {"name + 线索", Value("林2")},
        {"name == \"林\"", Value(true)},
        {"name != \"王\"", Value(true)},
        {"\"a\" < \"b\"", Value(true)},
        {"线索 == \"2\"", Value(false)},  // a number is never equal to a text
        {"true", Value(true)},
    };
    for (const auto& c : cases) {
        std::string error;
        auto e = Expression::Parse(c.text, error);
        ASSERT_TRUE(e) << c.text << ": " << error;
        auto v = e->Evaluate(p, error);
        ASSERT_TRUE(v) << c.text << ": " << error;
        EXPECT_EQ(*v, c.expected) << c.text << " gave " << v->ToString();
    }
}

TEST(ExpressionTest, RunTimeErrorsAreReportedNotThrown) {
    ParameterStore p;
    p.Declare("n", Value(1));
    const std::pair<const char*, const char*> cases[] = {
        {"missing + 1", "unknown parameter 'missing'"},
        {"n / 0", "division by zero"},
        {"n < \"x\"", "cannot order a number and a text"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        auto e = Expression::Parse(text, error);
        // Parsing succeeds even for the unknown name, because names are looked up only during
        // evaluation.
        ASSERT_TRUE(e) << text;
        EXPECT_FALSE(e->Evaluate(p, error)) << text;
        EXPECT_EQ(error, message);
    }
}

TEST(ExpressionTest, SyntaxErrorsAreRefused) {
    // A complete expression followed by more input, such as "1 2", must be refused rather than cut
    // to its first part. There is no assignment either, so a single = is an error.
    for (const char* text : {"", "1 +", "(1", "1 2", "x = 1", "\"open", "1..2"}) {
        std::string error;
        EXPECT_FALSE(Expression::Parse(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(ExpressionTest, NestingIsLimitedSoAHostileLineCannotOverflowTheStack) {
    // Repeats the opening piece depth times around a 1. Only parentheses need closing, so depth 2
    // gives ((1)) or not not 1.
    auto nested = [](const std::string& open, int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        text += "1";
        if (open == "(") text += std::string(depth, ')');
        return text;
    };
    const int limit = Expression::kMaxNestingDepth;
    // Parentheses, not and minus each nest in their own way, so the limit has to count all three:
    // 64 levels pass and 65 fail.
    for (const std::string open : {"(", "not ", "-"}) {
        std::string error;
        EXPECT_TRUE(Expression::Parse(nested(open, limit), error)) << open << ": " << error;
        EXPECT_FALSE(Expression::Parse(nested(open, limit + 1), error)) << open;
        EXPECT_EQ(error, "expression nested deeper than 64 levels") << open;
        // Far past the limit: refused the same way, without a crash.
        error.clear();
        EXPECT_FALSE(Expression::Parse(nested(open, 200000), error)) << open;
        EXPECT_EQ(error, "expression nested deeper than 64 levels") << open;
    }
}

TEST(ExpressionTest, JoiningTextsStopsAtTheTextLimit) {
    ParameterStore p;
    // Half the limit is 32768 bytes, so t + t gives exactly 65536, which is allowed; the added y
    // makes 65537 and is refused.
    p.Declare("t", Value(std::string(Expression::kMaxTextBytes / 2, 'x')));
    std::string error;
    auto twice = Expression::Parse("t + t", error);
    ASSERT_TRUE(twice);
    auto v = twice->Evaluate(p, error);
    ASSERT_TRUE(v) << error;
    EXPECT_EQ(v->ToString().size(), Expression::kMaxTextBytes);
    auto more = Expression::Parse("t + t + \"y\"", error);
    ASSERT_TRUE(more);
    EXPECT_FALSE(more->Evaluate(p, error));
    EXPECT_EQ(error, "text longer than 65536 bytes");
}

TEST(ParameterStoreTest, TextsTogetherStayBelowTheStoreLimit) {
    ParameterStore p;
    // Four texts of a quarter each fill the store exactly, so even one more byte for e is refused
    // and e keeps its old value.
    const std::string big(ParameterStore::kMaxTextBytes / 4, 'x');
    for (const char* name : {"a", "b", "c", "d", "e"}) p.Declare(name, Value(""));
    for (const char* name : {"a", "b", "c", "d"}) EXPECT_TRUE(p.TrySet(name, Value(big))) << name;
    EXPECT_FALSE(p.TrySet("e", Value("y")));
    EXPECT_EQ(*p.Find("e"), Value(""));
    EXPECT_TRUE(p.TrySet("a", Value("")));  // freeing one makes room again
    EXPECT_TRUE(p.TrySet("e", Value(big)));

    auto saved = p.ToJson();
    saved["a"] = "z";  // a restored save cannot go past the limit either: the last text is left out
    // Restoring starts from the declared values. The saved texts now hold one byte in a, three
    // quarters in b, c and d, and a quarter in e, which is one byte over the limit.
    p.Reset();
    p.Restore(saved);
    EXPECT_EQ(*p.Find("a"), Value("z"));
    EXPECT_EQ(*p.Find("d"), Value(big));
    EXPECT_EQ(*p.Find("e"), Value(""));
}

TEST(ParameterStoreTest, TrySetReportsUnknownNamesAndKeepsEachKind) {
    ParameterStore p;
    p.Declare("count", Value(1));
    p.Declare("flag", Value(false));
    p.Declare("name", Value("x"));
    EXPECT_FALSE(p.TrySet("nobody", Value(1)));
    // A failed set does not create the parameter.
    EXPECT_FALSE(p.Has("nobody"));
    // The declared kind stays and the value is converted to it: "12" becomes 12, "true" becomes a
    // flag and 3 becomes "3". Text that does not convert is refused and the old value is kept.
    EXPECT_TRUE(p.TrySet("count", Value("12")));
    EXPECT_EQ(*p.Find("count"), Value(12));
    EXPECT_FALSE(p.TrySet("count", Value("twelve")));
    EXPECT_EQ(*p.Find("count"), Value(12));
    EXPECT_TRUE(p.TrySet("flag", Value("true")));
    EXPECT_EQ(*p.Find("flag"), Value(true));
    EXPECT_TRUE(p.TrySet("name", Value(3)));
    EXPECT_EQ(*p.Find("name"), Value("3"));

    auto saved = p.ToJson();
    p.Reset();
    EXPECT_EQ(*p.Find("count"), Value(1));
    saved["flag"] = "not a flag";  // a kind that no longer matches is left at its start value
    p.Restore(saved);
    EXPECT_EQ(*p.Find("count"), Value(12));
    // The flag was true when saved, but the unusable entry leaves it at its declared false, while
    // the other two are restored.
    EXPECT_EQ(*p.Find("flag"), Value(false));
    EXPECT_EQ(*p.Find("name"), Value("3"));
}

}  // namespace
}  // namespace scenario
