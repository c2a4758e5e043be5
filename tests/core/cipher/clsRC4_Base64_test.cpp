#include <gtest/gtest.h>

#include <random>

#include "Base64Reference.h"
#include "TestFiles.h"
#include "cipher/Base64InputError.h"
#include "cipher/clsRC4.h"

namespace kestravon {
namespace {

using test::Bytes;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes randomBytes(std::mt19937& random, std::size_t length) {
    Bytes bytes(length);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// Characters that the decoder must tell apart: the alphabet, the ones it drops, ones outside the
// alphabet, and units whose low 8 bits look like CR, "=" or a letter.
std::u16string randomText(std::mt19937& random, std::size_t length) {
    static const std::u16string palette =
        u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
        u"====\r\r\r\n\n\n !\u0000\u007F\u0080\u00FF\u010D\u010A\u013D\u0142\u042F\uFF2F";
    std::u16string text(length, u' ');
    for (char16_t& unit : text) unit = palette[random() % palette.size()];
    return text;
}

TEST(clsRC4Base64, EncodesTheExamples) {
    const struct {
        const char* bytes;
        const char16_t* text;
    } examples[] = {{"", u""}, {"M", u"TQ=="}, {"Ma", u"TWE="}, {"Man", u"TWFu"}, {"\xFF\xEF", u"/+8="}};
    clsRC4 cipher;
    for (const auto& example : examples) {
        EXPECT_EQ(cipher.EncodeArray64(bytesOf(example.bytes)), example.text) << example.bytes;
    }
}

TEST(clsRC4Base64, DecodesTheExamples) {
    const struct {
        const char16_t* text;
        Bytes bytes;
    } examples[] = {
        {u"TWFu", {77, 97, 110}},
        {u"TWE=", {77, 97}},
        {u"TWE", {77, 97}},
        {u"TW=Fu", {77, 97, 110}},  // every "=" goes, wherever it stands
        {u"TW\r\nFu", {77, 97, 110}},
        {u"TW\nFu", {77, 96, 5}},         // a lone LF counts as a character of value 0
        {u"TW\rFu", {77, 96, 5}},         // so does a lone CR
        {u"TW\r\r\nFu", {77, 96, 5}},     // the pair is the second CR with the LF
        {u"TW\r=\nFu", {77, 96, 0, 22}},  // "=" between them does not make a pair
        {u"TWFuT", {77, 97, 110}},        // a single left-over character gives nothing
        {u"T", {}},
        {u"!!!!", {0, 0, 0}},  // characters outside the alphabet count as "A"
        {u"AAAA", {0, 0, 0}},
        {u"\u0142\u0142\u0142\u0142", {4, 16, 65}},  // U+0142 counts by its low 8 bits, as "B"
        {u"BBBB", {4, 16, 65}},
    };
    clsRC4 cipher;
    for (const auto& example : examples) {
        EXPECT_EQ(cipher.DecodeArray64(example.text), example.bytes) << test::printable(example.text);
    }
}

TEST(clsRC4Base64, TextWithoutCharactersToDecodeIsAFailure) {
    clsRC4 cipher;
    for (const char16_t* text : {u"", u"=", u"==", u"\r\n", u"=\r\n==\r\n\r\n="}) {
        EXPECT_THROW(cipher.DecodeArray64(text), Base64InputError) << test::printable(text);
    }
    EXPECT_THROW(cipher.Decode64(u"=="), Base64InputError);
    EXPECT_EQ(cipher.Decode64(u""), u"");
    EXPECT_EQ(cipher.DecodeArray64(u"\r"), Bytes{});  // a lone CR is a character, though it gives no byte
}

TEST(clsRC4Base64, TextOfWholeLinesWithABreakAfterTheLastDecodes) {
    clsRC4 cipher;
    const Bytes bytes = test::patternBytes(114);
    EXPECT_EQ(cipher.DecodeArray64(cipher.EncodeArray64(bytes) + u"\r\n"), bytes);
}

TEST(clsRC4Base64, BreaksLinesAfter76Characters) {
    clsRC4 cipher;
    const struct {
        std::size_t bytes;
        std::size_t lines;
    } cases[] = {{57, 1}, {58, 2}, {114, 2}, {115, 3}, {171, 3}, {5700, 100}};
    for (const auto& c : cases) {
        const std::u16string text = cipher.EncodeArray64(test::patternBytes(c.bytes));
        const std::size_t characters = 4 * ((c.bytes + 2) / 3);
        EXPECT_EQ(text.size(), characters + 2 * (c.lines - 1)) << c.bytes;
        for (std::size_t line = 0; line + 1 < c.lines; ++line) {
            EXPECT_EQ(text.substr(76 + 78 * line, 2), u"\r\n") << c.bytes << " line " << line;
        }
        EXPECT_NE(text.back(), u'\n');
        EXPECT_EQ(text.find_first_of(u"\r\n", 0) == std::u16string::npos, c.lines == 1);
    }
}

TEST(clsRC4Base64, EncodingMatchesTheReferenceAndDecodesBackForEveryLengthUpTo300) {
    std::mt19937 random(64);
    clsRC4 cipher;
    for (std::size_t length = 0; length <= 300; ++length) {
        const Bytes bytes = randomBytes(random, length);
        const std::u16string text = cipher.EncodeArray64(bytes);
        ASSERT_EQ(text, test::referenceBase64Text(bytes)) << "length " << length;
        if (length > 0) {
            ASSERT_EQ(cipher.DecodeArray64(text), bytes) << "length " << length;
        }
    }
}

TEST(clsRC4Base64, LongInputsGoThereAndBack) {
    std::mt19937 random(65);
    clsRC4 cipher;
    for (const std::size_t length : {57u * 64u - 1u, 57u * 64u + 1u, 1000000u}) {
        const Bytes bytes = randomBytes(random, length);
        const std::u16string text = cipher.EncodeArray64(bytes);
        EXPECT_EQ(text, test::referenceBase64Text(bytes));
        EXPECT_EQ(cipher.DecodeArray64(text), bytes);
    }
}

TEST(clsRC4Base64, DecodingAnyTextMatchesTheReference) {
    std::mt19937 random(66);
    clsRC4 cipher;
    for (int trial = 0; trial < 3000; ++trial) {
        const std::u16string text = randomText(random, trial < 300 ? static_cast<std::size_t>(trial) : random() % 5000);
        const auto expected = test::referenceBase64Bytes(text);
        if (expected) {
            ASSERT_EQ(cipher.DecodeArray64(text), *expected) << test::printable(text);
        } else {
            ASSERT_THROW(cipher.DecodeArray64(text), Base64InputError) << test::printable(text);
        }
    }
}

TEST(clsRC4Base64, StringsGoThroughCodePage1251) {
    clsRC4 cipher;
    EXPECT_EQ(cipher.Encode64(u""), u"");
    EXPECT_EQ(cipher.Encode64(u"Man"), u"TWFu");
    EXPECT_EQ(cipher.Encode64(u"Ж"), u"xg==");  // byte 0xC6
    EXPECT_EQ(cipher.Decode64(u"xg=="), u"Ж");
    EXPECT_EQ(cipher.Decode64(u"AAAA"), std::u16string(3, u'\0'));  // zero bytes stay in the text

    const std::u16string russian = u"Защита БД: готово";
    EXPECT_EQ(cipher.Decode64(cipher.Encode64(russian)), russian);
    // A character that code page 1251 lacks comes back as its replacement.
    EXPECT_EQ(cipher.Decode64(cipher.Encode64(u"a\u4E00b")), u"a?b");
}

}  // namespace
}  // namespace kestravon
