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
        {u"List", u"LIST", true},   {u"АБВ", u"абв", true},   {u"ЯЮЭ", u"яюэ", true},   {u"Ёж", u"ёЖ", true},
        {u"ЂЃЉЊЌЋЏ", u"ђѓљњќћџ", true}, {u"ЎЈҐЄЇІЅ", u"ўјґєїіѕ", true}, {u"List", u"Lisx", false},
        {u"Е", u"Ё", false},        {u"a", u"a ", false},      {u"[", u"{", false},      {u"@", u"`", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sameName(cp1251::toBytes(c.left), cp1251::toBytes(c.right)), c.same)
            << cp1251::toBytes(c.left) << " / " << cp1251::toBytes(c.right);
    }
}

TEST(IniNamesTest, BlanksAreSpacesAndTabs) {
    EXPECT_EQ(trimBlanks(" \t a b \t "), "a b");
    EXPECT_EQ(trimBlanks("\r a"), "\r a");
    EXPECT_EQ(trimTrailingBlanks(" a \t"), " a");
    EXPECT_EQ(trimBlanks(" \t "), "");
}

}  // namespace
}  // namespace kestravon::ini
