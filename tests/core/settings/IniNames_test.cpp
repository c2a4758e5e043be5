#include "settings/IniNames.h"

#include <gtest/gtest.h>

#include "platform/cp1251.h"

namespace kestravon::ini {
namespace {

TEST(IniNamesTest, LettersOfCodePage1251MatchWhateverTheirCase) {
    const struct {
        std::u16string left, right;
        bool same;
    } cases[] = {
        {u"List", u"LIST", true},
        {u"АБВ", u"абв", true},
        {u"ЯЮЭ", u"яюэ", true},
        {u"Ёж", u"ёЖ", true},
        {u"ЂЃЉЊЌЋЏ", u"ђѓљњќћџ", true},
        {u"ЎЈҐЄЇІЅ", u"ўјґєїіѕ", true},
        {u"List", u"Lisx", false},
        {u"Е", u"Ё", false},
        {u"a", u"a ", false},
        {u"[", u"{", false},
        {u"@", u"`", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sameName(c.left, c.right), c.same) << cp1251::toBytes(c.left) << " / " << cp1251::toBytes(c.right);
        EXPECT_EQ(sameName(cp1251::toText(cp1251::toBytes(c.left)), cp1251::toText(cp1251::toBytes(c.right))), c.same);
        if (c.same) {
            EXPECT_EQ(nameHash(c.left), nameHash(c.right));
        }
    }
}

TEST(IniNamesTest, BlanksAreSpacesTabsVerticalTabsFormFeedsAndCtrlZ) {
    EXPECT_EQ(trimBlanks(" \t a b \t "), "a b");
    EXPECT_EQ(trimBlanks("\v\f\x1A a\x1A b \v\f\x1A"), "a\x1A b");
    // CR is no blank, so it stops the trimming and shields the space behind it.
    EXPECT_EQ(trimBlanks("\r a"), "\r a");
    EXPECT_EQ(trimTrailingBlanks(" a \t"), " a");
    EXPECT_EQ(trimBlanks(" \t "), "");
    EXPECT_EQ(trimBlanks(u"\x1A\u00A0k\u3000\v"), u"\u00A0k\u3000");  // no other spaces of Unicode
    for (const char byte : {'\0', '\x01', '\x1B', '\x1F', '\x7F', '\x85', '\xA0'}) {
        EXPECT_FALSE(isBlank(cp1251::toUnit(static_cast<std::uint8_t>(byte)))) << static_cast<int>(byte);
    }
}

}  // namespace
}  // namespace kestravon::ini
