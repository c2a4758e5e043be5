/*
 * Checks the keystream of clsRC4 and the way an object takes, keeps and changes its key.
 * Enciphering zeros yields the keystream itself, so most tests compare the output of the keystream
 * helpers. One overload works on the caller's object and shows which key it holds; the other
 * starts with a new object. The key stays with the object from call to call, while the position in
 * the keystream does not.
 */
#include "cipher/clsRC4.h"

#include <gtest/gtest.h>

#include <string>

#include "TestFiles.h"

namespace kestravon {
namespace {

using test::Bytes;

// A key string whose units are the given bytes, so that code page 1251 passes them through unchanged.
std::u16string keyOfBytes(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// With the default empty key the object goes on with the key it already has.
Bytes keystream(clsRC4& cipher, std::size_t length, const std::u16string& key = {}) {
    Bytes bytes(length, 0);
    cipher.EncryptByte(bytes, key);
    return bytes;
}

Bytes keystream(const std::u16string& key, std::size_t length) {
    clsRC4 cipher;
    return keystream(cipher, length, key);
}

// Test vectors of RFC 6229: keystream bytes at offsets 0, 16, 240 and 4096.
TEST(clsRC4, GivesThePublishedKeystreams) {
    const struct {
        Bytes key;
        std::size_t offset;
        const char* expected;
    } vectors[] = {
        {{1, 2, 3, 4, 5}, 0, "B2396305F03DC027CCC3524A0A1118A8"},
        {{1, 2, 3, 4, 5}, 16, "6982944F18FC82D589C403A47A0D0919"},
        {{1, 2, 3, 4, 5}, 240, "28CB1132C96CE286421DCAADB8B69EAE"},
        {{1, 2, 3, 4, 5}, 4096, "FF25B58995996707E51FBDF08B34D875"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0, "9AC7CC9A609D1EF7B2932899CDE41B97"},
    };
    for (const auto& vector : vectors) {
        // Every call starts at offset 0, so the stream is made up to the end of the wanted 16
        // bytes and the part before them is dropped. For offset 4096 that takes 4,112 bytes.
        const Bytes stream = keystream(keyOfBytes(vector.key), vector.offset + 16);
        EXPECT_EQ(test::hexFromBytes(Bytes(stream.begin() + static_cast<long>(vector.offset), stream.end())),
                  vector.expected)
            << "offset " << vector.offset;
    }
}

TEST(clsRC4, ANewObjectWithoutKeyLeavesTheDataAsItIs) {
    clsRC4 cipher;
    Bytes data = test::patternBytes(1000);
    cipher.EncryptByte(data);
    EXPECT_EQ(data, test::patternBytes(1000));
}

TEST(clsRC4, EveryCallStartsTheKeystreamAfreshAndKeepsTheKey) {
    clsRC4 cipher;
    Bytes data = test::patternBytes(300);
    cipher.EncryptByte(data, u"secret");
    EXPECT_NE(data, test::patternBytes(300));
    // The same keystream applied twice cancels out. A stream that went on from byte 300 would not
    // restore the data.
    cipher.EncryptByte(data);  // the empty key argument keeps "secret"
    EXPECT_EQ(data, test::patternBytes(300));
}

TEST(clsRC4, DecryptByteUndoesEncryptByteOnAnotherObject) {
    clsRC4 encrypting;
    clsRC4 decrypting;
    Bytes data = test::patternBytes(70000);
    encrypting.EncryptByte(data, u"Ключ");
    decrypting.DecryptByte(data, u"Ключ");
    EXPECT_EQ(data, test::patternBytes(70000));
}

TEST(clsRC4, ChangingTheKeyAndBackGivesTheFirstKeysStream) {
    clsRC4 cipher;
    const Bytes first = keystream(cipher, 64, u"first");
    EXPECT_NE(keystream(cipher, 64, u"second"), first);
    EXPECT_EQ(keystream(cipher, 64, u"first"), first);
    EXPECT_EQ(keystream(cipher, 64, u"first"), first);  // the same key again changes nothing
}

TEST(clsRC4, AnEmptyArrayStillTakesTheKey) {
    clsRC4 cipher;
    Bytes empty;
    cipher.EncryptByte(empty, u"key");
    // The second call names no key, so it can match only if the call on the empty array stored
    // one.
    EXPECT_EQ(keystream(cipher, 32), keystream(u"key", 32));
}

TEST(clsRC4, WritingTheEmptyKeyReturnsToTheKeylessState) {
    clsRC4 cipher;
    cipher.Key(u"key");
    // Unlike an empty key argument of EncryptByte, which keeps the key, this removes it. Zeros
    // then come out as zeros.
    cipher.Key(u"");
    EXPECT_EQ(keystream(cipher, 32), Bytes(32, 0));
}

TEST(clsRC4, OnlyTheFirst256UnitsOfTheKeyCountAndShorterKeysRepeat) {
    std::u16string longKey;
    for (int i = 0; i < 300; ++i) longKey += static_cast<char16_t>(u'A' + i % 26);
    // Units 256 to 299 are dropped from the second key and must make no difference.
    EXPECT_EQ(keystream(longKey, 64), keystream(longKey.substr(0, 256), 64));

    std::u16string repeated;
    while (repeated.size() < 256) repeated += u"xyz";
    // The loop stops at 258 units, as 3 does not divide 256. The cut leaves 85 whole repeats and
    // one "x", just as a short key runs out in the schedule.
    EXPECT_EQ(keystream(u"xyz", 64), keystream(repeated.substr(0, 256), 64));
}

TEST(clsRC4, UnitsThatShareAByteGiveTheSameKeystream) {
    // U+00C0 and U+0041 both become 'A'; U+4E00 and '?' both become '?'.
    EXPECT_EQ(keystream(u"\u00C0B\u4E00", 64), keystream(u"AB?", 64));
    // Code page 1251 has Ж, as byte 0xC6, so it stays different from "A".
    EXPECT_NE(keystream(u"ЖB?", 64), keystream(u"AB?", 64));
}

}  // namespace
}  // namespace kestravon
