#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace kestravon {
namespace {

TEST(Utf8, RoundTripsEveryKindOfCharacter) {
    const std::u16string text = u"a/Ж/€/\xD83D\xDE00/путь.mdb";
    const std::string utf8 = toUtf8(text);
    EXPECT_EQ(utf8, "a/\xD0\x96/\xE2\x82\xAC/\xF0\x9F\x98\x80/\xD0\xBF\xD1\x83\xD1\x82\xD1\x8C.mdb");
    EXPECT_EQ(fromUtf8(utf8), text);
}

TEST(Utf8, WhatCannotBeCarriedBecomesTheReplacementCharacter) {
    EXPECT_EQ(toUtf8(u"a\xD800" u"b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(fromUtf8("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(fromUtf8("\xC0\x80"), u"\uFFFD\uFFFD");  // an overlong form
    EXPECT_EQ(fromUtf8("\xE2\x82"), u"\uFFFD\uFFFD");  // cut short
}

}  // namespace
}  // namespace kestravon
