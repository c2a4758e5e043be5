#include "protect/key/WeakKey.h"

#include <gtest/gtest.h>

#include "KeyVectors.h"
#include "protect/key/HexKeyToString.h"

namespace kestravon {
namespace {

// u'Ж' has a byte of its own in code page 1251; U+00C0 (best fit to 'A') and U+4E00 ('?') have not.
std::u16string keyString(std::size_t own, std::size_t notOwn, char16_t other = 0x4E00) {
    return std::u16string(own, u'Ж') + std::u16string(notOwn, other);
}

TEST(WeakKey, FewerThanTwentyUnitsWithAByteOfTheirOwnIsWeak) {
    const struct {
        std::u16string keyString;
        std::size_t ownUnits;
        bool weak;
    } cases[] = {
        {u"", 0, true},
        {keyString(19, 237), 19, true},
        {keyString(20, 236), 20, false},
        {keyString(19, 237, 0x00C0), 19, true},            // a best-fit replacement is no byte of its own
        {keyString(0, 256) + keyString(300, 0), 0, true},  // units past the 256th take no part in the key
        {keyString(256, 0), 256, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ownByteUnitCount(c.keyString), c.ownUnits) << c.keyString.size();
        EXPECT_EQ(isWeakKeyString(c.keyString), c.weak) << c.keyString.size();
    }
}

TEST(WeakKey, KeysOfTheOldGeneratorAreWeakAndExactCyrillicKeysAreNot) {
    EXPECT_TRUE(isWeakKeyString(HexKeyToString(test::keyVector("old-generator-style").keyText)));
    EXPECT_FALSE(isWeakKeyString(HexKeyToString(test::keyVector("cyrillic-exact").keyText)));
    EXPECT_FALSE(isWeakKeyString(HexKeyToString(test::keyVector("ascii-units").keyText)));
}

}  // namespace
}  // namespace kestravon
