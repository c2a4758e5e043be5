#include "protect/key/KeyGeneration.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "FixedRandomSource.h"
#include "platform/Utf8.h"
#include "platform/cp1251.h"
#include "protect/key/HexKeyToString.h"

namespace kestravon {
namespace {

std::string keyTextDigits(const std::u16string& text) { return toUtf8(text); }

std::u16string repeated(std::u16string_view text, std::size_t times) {
    std::u16string result;
    for (std::size_t i = 0; i < times; ++i) result += text;
    return result;
}

TEST(KeyUnits, AreExactlyTheUnitsWithAByteOfTheirOwnAndNoZeroByte) {
    std::set<char16_t> expected;
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        const auto u = static_cast<char16_t>(unit);
        if ((unit & 0xFF) != 0 && (unit >> 8) != 0 && cp1251::hasOwnByte(u)) expected.insert(u);
    }
    const std::set<char16_t> actual(kKeyUnits.begin(), kKeyUnits.end());
    EXPECT_EQ(actual.size(), kKeyUnits.size()) << "a unit is listed twice";
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(expected.size(), 112u);
}

TEST(KeyUnits, GiveOneHundredAndTwelveDifferentKeyBytesNoneOfThemAQuestionMark) {
    std::set<std::uint8_t> bytes;
    for (const char16_t unit : kKeyUnits) bytes.insert(cp1251::toByte(unit));
    EXPECT_EQ(bytes.size(), 112u);
    EXPECT_FALSE(bytes.contains('?'));
}

TEST(KeyUnitForByte, EveryUnitIsSelectedByExactlyTwoBytesAndTheRestAreDrawnAgain) {
    std::map<char16_t, int> selections;
    for (unsigned byte = 0; byte <= 0xFF; ++byte) {
        const auto unit = keyUnitForByte(static_cast<std::uint8_t>(byte));
        EXPECT_EQ(unit.has_value(), byte < 224) << byte;
        if (unit) ++selections[*unit];
    }
    EXPECT_EQ(selections.size(), 112u);
    for (const auto& [unit, count] : selections) EXPECT_EQ(count, 2) << std::hex << unsigned(unit);
}

TEST(GenerateKeyText, FixedBytesGiveAKnownKeyAndRejectedBytesAreDrawnAgain) {
    // Round one asks for 256 bytes: 0xFF and 0xE0 are rejected, so round two asks for 2 more.
    std::vector<std::uint8_t> bytes = {0xFF, 0x00, 0x6F, 0xE0, 0x70, 0xDF, 0x0B, 0x0C};
    bytes.resize(256, 0x00);
    bytes.push_back(0x3F);
    bytes.push_back(0x4E);
    test::FixedRandomSource random(bytes);

    const std::u16string text = GenerateKeyText(random);

    const std::u16string expected =
        u"0104"  // 0x00: U+0401
        u"2221"  // 0x6F, unit 111: U+2122
        u"0104"  // 0x70, unit 0 again
        u"2221"  // 0xDF, unit 111 again
        u"0C04"  // 0x0B: U+040C
        u"0E04"  // 0x0C: U+040E, U+040D having no byte of its own
        + repeated(u"0104", 248) +
        u"4104"   // 0x3F, unit 63: U+0441
        u"5104";  // 0x4E, unit 78: U+0451, U+0450 having no byte of its own
    EXPECT_EQ(keyTextDigits(text), keyTextDigits(expected));
    EXPECT_EQ(random.bytesUsed(), bytes.size());
    EXPECT_EQ(random.requests(), 2u);
}

TEST(GenerateKeyText, AllRejectedRoundsAreDrawnAgainUntilTheKeyIsComplete) {
    std::vector<std::uint8_t> bytes(256, 0xF0);     // all rejected
    bytes.insert(bytes.end(), 255, 0x01);           // U+0402
    bytes.insert(bytes.end(), {0xE0, 0xFF, 0x02});  // two rejected, then U+0403
    test::FixedRandomSource random(bytes);
    EXPECT_EQ(keyTextDigits(GenerateKeyText(random)), keyTextDigits(repeated(u"0204", 255) + u"0304"));
    EXPECT_EQ(random.requests(), 4u);
}

TEST(GenerateKeyText, AFailingSourceMakesNoKey) {
    test::FailingRandomSource random(ENOSYS);
    EXPECT_THROW(GenerateKeyText(random), RandomSourceError);
}

TEST(KeyTextOf, WritesTheLowByteThenTheHighByteOfEachUnitInUppercase) {
    EXPECT_EQ(keyTextDigits(KeyTextOf(u"\u0401\u20AC\uABCD")), "0104AC20CDAB");
    EXPECT_EQ(KeyTextOf(u""), u"");
}

TEST(GenerateKeyText, AKeyFromTheSystemHasTheFormAndReadsBackToUnitsOfTheSet) {
    SystemRandomSource random;
    const std::set<char16_t> allowed(kKeyUnits.begin(), kKeyUnits.end());
    const std::u16string text = GenerateKeyText(random);

    ASSERT_EQ(text.size(), kGeneratedKeyTextLength);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t digit = text[i];
        ASSERT_TRUE((digit >= u'0' && digit <= u'9') || (digit >= u'A' && digit <= u'F')) << "at " << i;
    }
    for (std::size_t i = 0; i < text.size(); i += 2) EXPECT_NE(text.substr(i, 2), u"00") << "at " << i;

    const std::u16string keyString = HexKeyToString(text);
    ASSERT_EQ(keyString.size(), kGeneratedKeyUnits);
    for (const char16_t unit : keyString) EXPECT_TRUE(allowed.contains(unit)) << std::hex << unsigned(unit);
    EXPECT_EQ(KeyTextOf(keyString), text);
    EXPECT_EQ(cp1251::toBytes(keyString).find('?'), std::string::npos);
}

}  // namespace
}  // namespace kestravon
