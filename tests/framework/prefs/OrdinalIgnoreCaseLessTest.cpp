#include "framework/prefs/OrdinalIgnoreCaseLess.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace com::quennel::lumora {
namespace {

TEST(OrdinalIgnoreCaseLessTest, KeysThatDifferOnlyInLetterCaseAreEqual) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"APPSTART_TIMES", "appstart_times", true},
        {"lm_ad_remove", "LM_AD_Remove", true},
        {"", "", true},
        {"key", "key ", false},
        {"key", "kez", false},
        {"_", "\x7f", false},             // '_' sits between the cases in ASCII: no folding of it
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", true},  // été / ÉTÉ
        {"\xCE\xA3", "\xCF\x82", true},   // Σ and final ς
        {"\xD0\x96", "\xD0\xB6", true},   // Ж / ж
        {"\xEF\xBC\xA1", "\xEF\xBD\x81", true},  // full-width A / a
        {"\xE7\x8E\xA9\xE5\xAE\xB6", "\xE7\x8E\xA9\xE5\xAE\xB6", true},  // 玩家
        {"\xE7\x8E\xA9", "\xE7\x8E\xAA", false},
        {"\xFF" "a", "\xFF" "A", true},   // a stray byte compares as itself
        {"\xFF", "\xFE", false},
        {"\xC3", "\xC3\xA9", false},      // a cut sequence is not the whole character
    };
    OrdinalIgnoreCaseLess less;
    for (const auto& c : cases) {
        EXPECT_EQ(OrdinalIgnoreCaseLess::Equals(c.a, c.b), c.equal) << c.a << " | " << c.b;
        // A strict weak order: exactly one of <, >, == holds.
        bool lt = less(c.a, c.b), gt = less(c.b, c.a);
        EXPECT_FALSE(lt && gt);
        EXPECT_EQ(!lt && !gt, c.equal) << c.a << " | " << c.b;
    }
}

TEST(OrdinalIgnoreCaseLessTest, MapKeepsTheFirstSpelling) {
    std::map<std::string, int, OrdinalIgnoreCaseLess> map;
    map.emplace("Key", 1);
    map.insert_or_assign("KEY", 2);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, "Key");
    EXPECT_EQ(map.at("key"), 2);
}

}  // namespace
}  // namespace com::quennel::lumora
