/*
 * Checks the conversion between UTF-16 units and bytes of code page 1251 against a table read from
 * a test data file, for all 65,536 units and all 256 bytes. Further tests fix how whole strings
 * convert, unit by unit and without joining surrogate pairs, and that hasOwnByte holds for units
 * that survive the way to a byte and back.
 */
#include "platform/cp1251.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <string>

#include "TestFiles.h"

namespace kestravon {
namespace {

struct ReferenceTable {
    std::map<unsigned, unsigned> toBytes;  // units not listed become '?'
    std::map<unsigned, unsigned> toText;
};

// section points at the map that the last header named, so a header has to come before the first
// pair. A file that cannot be opened gives empty maps, which the size checks in the tests catch.
ReferenceTable loadReference() {
    std::ifstream in(test::testDataPath("cp1251.tsv"));
    ReferenceTable table;
    std::map<unsigned, unsigned>* section = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line == "[to-bytes]") {
            section = &table.toBytes;
        } else if (line == "[to-text]") {
            section = &table.toText;
        } else {
            // Both numbers are hexadecimal: 416, a tab and C6 make toBytes[0x416] = 0xC6.
            const auto tab = line.find('\t');
            (*section)[std::stoul(line.substr(0, tab), nullptr, 16)] = std::stoul(line.substr(tab + 1), nullptr, 16);
        }
    }
    return table;
}

TEST(Cp1251, EveryUnitConvertsAsTheReferenceTableSays) {
    const ReferenceTable reference = loadReference();
    ASSERT_GT(reference.toBytes.size(), 600u);
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        const auto listed = reference.toBytes.find(unit);
        const unsigned expected = listed == reference.toBytes.end() ? 0x3F : listed->second;
        ASSERT_EQ(cp1251::toByte(static_cast<char16_t>(unit)), expected) << "unit " << std::hex << unit;
    }
}

TEST(Cp1251, EveryByteConvertsAsTheReferenceTableSays) {
    const ReferenceTable reference = loadReference();
    ASSERT_EQ(reference.toText.size(), 256u);
    for (unsigned byte = 0; byte <= 0xFF; ++byte) {
        ASSERT_EQ(cp1251::toUnit(static_cast<std::uint8_t>(byte)), reference.toText.at(byte))
            << "byte " << std::hex << byte;
    }
}

TEST(Cp1251, TextGivesOneByteForEveryUnitSurrogatesIncluded) {
    // A paired surrogate (U+1F600), a lone high and a lone low surrogate, Cyrillic, best fit and ASCII.
    const std::u16string text = u"\xD83D\xDE00|\xD800|\xDC00|Жж|\u00C0|A";
    const std::string bytes = cp1251::toBytes(text);
    ASSERT_EQ(bytes.size(), text.size());
    EXPECT_EQ(bytes, std::string("??|?|?|\xC6\xE6|A|A"));
}

TEST(Cp1251, BytesGiveOneUnitEach) {
    // The length is given because the text holds a null, at which a plain literal would end.
    EXPECT_EQ(cp1251::toText(std::string("\xC6\x98\x00z", 4)), std::u16string(u"Ж\u0098\0z", 4));
}

TEST(Cp1251, OwnBytesAreTheUnitsThatComeBackUnchanged) {
    EXPECT_TRUE(cp1251::hasOwnByte(u'Ж'));
    EXPECT_TRUE(cp1251::hasOwnByte(u'?'));
    EXPECT_TRUE(cp1251::hasOwnByte(u'\u2116'));   // numero sign
    EXPECT_FALSE(cp1251::hasOwnByte(u'\u00C0'));  // best fit to 'A'
    EXPECT_FALSE(cp1251::hasOwnByte(u'\u4E00'));  // no byte at all
    EXPECT_FALSE(cp1251::hasOwnByte(u'\xD800'));
}

}  // namespace
}  // namespace kestravon
