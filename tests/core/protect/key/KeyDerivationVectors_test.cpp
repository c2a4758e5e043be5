// The key derivation that every reader of a protected file reproduces, checked against the vectors
// kept in tests/data/key-derivation.tsv: key text -> key string -> key bytes -> keystream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KeyVectors.h"
#include "Sha256.h"
#include "TestFiles.h"
#include "cipher/clsRC4.h"
#include "platform/cp1251.h"
#include "protect/ProtectedHead.h"
#include "protect/key/DerivedKey.h"
#include "protect/key/HexKeyToString.h"
#include "protect/key/MissingKey.h"

namespace kestravon {
namespace {

std::string unitsInHex(const std::u16string& text) {
    if (text.empty()) return "-";
    std::string hex;
    char digits[5];
    for (const char16_t unit : text) {
        std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(unit));
        hex += digits;
    }
    return hex;
}

std::string bytesInHex(const std::string& bytes) {
    return bytes.empty() ? "-" : test::hexFromBytes(test::Bytes(bytes.begin(), bytes.end()));
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(KeyDerivationVectors, EveryVectorDerivesItsKeyStringKeyBytesAndKeystream) {
    const std::vector<test::KeyVector> vectors = test::loadKeyVectors();
    ASSERT_GE(vectors.size(), 20u);
    for (const test::KeyVector& vector : vectors) {
        SCOPED_TRACE(vector.name);
        if (vector.keyString == "error") {
            EXPECT_THROW(HexKeyToString(vector.keyText), KeyTextError);
            continue;
        }
        const std::u16string keyString = HexKeyToString(vector.keyText);
        EXPECT_EQ(unitsInHex(keyString), upper(vector.keyString));
        EXPECT_EQ(bytesInHex(cp1251::toBytes(keyString)), upper(vector.keyBytes));

        // The commands' way and clsRC4's give the same keystream. A text that gives no key leaves clsRC4 in its
        // key-less state, whose keystream is zero bytes, and every command refuses it.
        ProtectedHead head{};
        if (keyString.empty()) {
            EXPECT_THROW(cipherHead(head, DerivedKey(vector.keyText)), MissingKeyError);
        } else {
            cipherHead(head, DerivedKey(vector.keyText));
        }
        ProtectedHead byClass{};
        clsRC4().EncryptByte(byClass, keyString);
        for (const ProtectedHead* keystream : {&head, &byClass}) {
            EXPECT_EQ(test::hexFromBytes(test::Bytes(keystream->begin(), keystream->begin() + 32)),
                      upper(vector.keystreamStart));
            EXPECT_EQ(test::sha256Hex(*keystream), vector.headDigest);
        }
    }
}

TEST(KeyDerivationVectors, TheHashOfTheTestsIsSha256) {
    const std::string abc = "abc";
    EXPECT_EQ(test::sha256Hex({reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()}),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace kestravon
