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
        ASSERT_TRUE(e) << text;
        EXPECT_FALSE(e->Evaluate(p, error)) << text;
        EXPECT_EQ(error, message);
    }
}

TEST(ExpressionTest, SyntaxErrorsAreRefused) {
    for (const char* text : {"", "1 +", "(1", "1 2", "x = 1", "\"open", "1..2"}) {
        std::string error;
        EXPECT_FALSE(Expression::Parse(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(ParameterStoreTest, TrySetReportsUnknownNamesAndKeepsEachKind) {
    ParameterStore p;
    p.Declare("count", Value(1));
    p.Declare("flag", Value(false));
    p.Declare("name", Value("x"));
    EXPECT_FALSE(p.TrySet("nobody", Value(1)));
    EXPECT_FALSE(p.Has("nobody"));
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
    EXPECT_EQ(*p.Find("flag"), Value(false));
    EXPECT_EQ(*p.Find("name"), Value("3"));
}

}  // namespace
}  // namespace scenario
