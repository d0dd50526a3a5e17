#include "platform/engine/TextFormat.h"

#include <gtest/gtest.h>

using engine::TextFormat;

TEST(TextFormatTest, FillsNumberedSlots) {
    struct {
        const char* pattern;
        std::vector<std::string> values;
        const char* expected;
    } cases[] = {
        {"完成率:{0}", {"36%"}, "完成率:36%"},
        {"{1}/{0} and {1}", {"3", "2"}, "2/3 and 2"},         // order free, repeated slots
        {"{0} {1}", {"only"}, "only {1}"},                     // a slot without a value stays
        {"{0}{1}", {"{1}", "x"}, "{1}x"},                      // values are not searched again
        {"no slots", {"unused"}, "no slots"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextFormat::Format(c.pattern, c.values), c.expected) << c.pattern;
}
