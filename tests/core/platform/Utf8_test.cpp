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
    EXPECT_EQ(toUtf8(u"a\xD800"
                     u"b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(fromUtf8("a\xFF"
                       "b"),
              u"a\uFFFDb");
    EXPECT_EQ(fromUtf8("\xC0\x80"), u"\uFFFD\uFFFD");  // an overlong form
    EXPECT_EQ(fromUtf8("\xE2\x82"), u"\uFFFD\uFFFD");  // cut short
}

TEST(Utf8, FindsTheFirstMalformedByte) {
    EXPECT_EQ(firstMalformedUtf8Byte(""), std::nullopt);
    EXPECT_EQ(firstMalformedUtf8Byte("a/\xD0\x96/\xF0\x9F\x98\x80/\xEF\xBF\xBD"), std::nullopt);
    EXPECT_EQ(firstMalformedUtf8Byte("ab\xFF"
                                     "c"),
              2u);
    EXPECT_EQ(firstMalformedUtf8Byte("\xD0\x96\xC0\x80"), 2u);  // an overlong form after a letter
    EXPECT_EQ(firstMalformedUtf8Byte("a\xED\xA0\x80"), 1u);     // a surrogate written as UTF-8
    EXPECT_EQ(firstMalformedUtf8Byte("abc\xE2\x82"), 3u);       // cut short at the end
    EXPECT_EQ(firstMalformedUtf8Byte("\x80"
                                     "a"),
              0u);  // a stray continuation byte
}

}  // namespace
}  // namespace kestravon
