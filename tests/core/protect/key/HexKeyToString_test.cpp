#include "protect/key/HexKeyToString.h"

#include <gtest/gtest.h>

#include <string>

namespace kestravon {
namespace {

std::u16string digits(std::size_t count) {
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i) text += u"0123456789ABCDEF"[(i * 7 + 3) % 16];
    return text;
}

TEST(HexKeyToString, LengthIsAQuarterOfTheTextRoundedHalfToEven) {
    const struct {
        std::size_t textLength;
        std::size_t keyLength;
    } cases[] = {{0, 0},  {1, 0},  {2, 0},  {3, 1},  {4, 1},      {5, 1},      {7, 2},      {8, 2},     {9, 2},
                 {11, 3}, {12, 3}, {13, 3}, {16, 4}, {1023, 256}, {1024, 256}, {1025, 256}, {1026, 256}};
    for (const auto& c : cases) {
        EXPECT_EQ(HexKeyToString(digits(c.textLength)).size(), c.keyLength) << c.textLength << " digits";
    }
}

TEST(HexKeyToString, EachUnitHoldsTwoKeyBytesTheFirstInItsLowHalf) {
    EXPECT_EQ(HexKeyToString(u"0102A0FF"), std::u16string(u"\u0201\uFFA0"));
    EXPECT_EQ(HexKeyToString(u"4100420043"), std::u16string(u"AB"));
    EXPECT_EQ(HexKeyToString(u"ABC"), std::u16string(u"\u0CAB"));    // the last byte from one digit
    EXPECT_EQ(HexKeyToString(u"ABCDE"), std::u16string(u"\uCDAB"));  // the fifth digit is ignored
}

TEST(HexKeyToString, DigitsCountInEitherCase) { EXPECT_EQ(HexKeyToString(u"abcdef01"), HexKeyToString(u"ABCDEF01")); }

TEST(HexKeyToString, TheTailBeyondTheUsedDigitsIsNeverRead) {
    // 1,025 and 1,026 units: the last one or two are ignored, whatever they are.
    EXPECT_EQ(HexKeyToString(digits(1024) + u"\n"), HexKeyToString(digits(1024)));
    EXPECT_EQ(HexKeyToString(digits(1024) + u"\r\n"), HexKeyToString(digits(1024)));
    EXPECT_EQ(HexKeyToString(u"\n\n"), u"");
}

TEST(HexKeyToString, ABadPieceNamesItsFirstBadCharacter) {
    const struct {
        std::u16string text;
        std::size_t position;
        std::optional<char16_t> badUnit;
    } cases[] = {
        {u"G0000000", 1, u'G'},
        {u"0G000000", 2, u'G'},
        {u"0000 000", 5, u' '},
        {u"00000\n00", 6, u'\n'},
        {u"000000-0", 7, u'-'},
        {u"ABCDEF", 7, std::nullopt},  // six units make two units of key string, the last byte has no digits
        {digits(1030), 1031, std::nullopt},
        {u"00\u0660\u0660", 3, u'\u0660'},  // Arabic-Indic digits are not hexadecimal digits
    };
    for (const auto& c : cases) {
        try {
            HexKeyToString(c.text);
            ADD_FAILURE() << "converted a text of " << c.text.size() << " units";
        } catch (const KeyTextError& failure) {
            EXPECT_EQ(failure.position(), c.position);
            EXPECT_EQ(failure.badUnit(), c.badUnit);
            EXPECT_EQ(failure.textLength(), c.text.size());
        }
    }
}

}  // namespace
}  // namespace kestravon
