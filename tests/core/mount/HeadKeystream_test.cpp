/*
 * Holds HeadKeystream, which ciphers pieces of a file at arbitrary offsets, to the result of
 * cipherHead, which transforms the whole head at once. The key vectors fix the keystream itself
 * through digests. The later tests then use a single key to compare pieces with a file protected
 * whole, and to check that bytes outside the head stay as they are.
 */
#include "mount/HeadKeystream.h"

#include <gtest/gtest.h>

#include "KeyVectors.h"
#include "Sha256.h"
#include "TestFiles.h"
#include "protect/ProtectedHead.h"
#include "protect/key/HexKeyToString.h"
#include "protect/key/MissingKey.h"

namespace kestravon {
namespace {

using test::Bytes;

const std::u16string& keyText() { return test::keyVector("cyrillic-exact").keyText; }

// What protecting a whole file of these bytes makes of them, by the head transform itself.
Bytes protectedWhole(Bytes bytes) {
    // A file shorter than the head is padded with zeros for the transform, but only its own bytes
    // are copied back, so its length does not change.
    ProtectedHead head{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), head.size()), head.begin());
    cipherHead(head, DerivedKey(keyText()));
    std::copy_n(head.begin(), std::min(bytes.size(), head.size()), bytes.begin());
    return bytes;
}

TEST(HeadKeystreamTest, IsTheKeystreamOfEveryKeyVector) {
    for (const test::KeyVector& vector : test::loadKeyVectors()) {
        // The texts "error" and "-" in keyString mark vectors without a usable key; they must
        // throw, so there is no digest to compare.
        if (vector.keyString == "error") {
            EXPECT_THROW(HeadKeystream{DerivedKey(vector.keyText)}, KeyTextError) << vector.name;
            continue;
        }
        if (vector.keyString == "-") {
            EXPECT_THROW(HeadKeystream{DerivedKey(vector.keyText)}, MissingKeyError) << vector.name;
            continue;
        }
        // Ciphering zero bytes leaves the bare keystream, which is what headDigest was taken of.
        Bytes zeros(kProtectedHeadSize, 0);
        HeadKeystream(DerivedKey(vector.keyText)).apply(0, zeros);
        EXPECT_EQ(test::sha256Hex(zeros), vector.headDigest) << vector.name;
    }
}

// Pieces anywhere in the file come out as the same bytes do when the whole file is protected at once.
TEST(HeadKeystreamTest, CiphersAPieceAsItStandsInTheWholeFile) {
    const Bytes plain = test::patternBytes(kProtectedHeadSize + 5000);
    const Bytes whole = protectedWhole(plain);
    const HeadKeystream keystream{DerivedKey(keyText())};
    // With a head of 65536 bytes the file is 70536 long: {65530, 20} takes six bytes inside the
    // head and fourteen after it, and {60000, 0} is empty.
    const struct {
        std::size_t offset;
        std::size_t length;
    } pieces[] = {{0, 1}, {0, 4096}, {1, 3}, {4095, 2}, {65535, 1}, {65530, 20}, {65536, 100}, {0, 70536}, {60000, 0}};
    for (const auto& piece : pieces) {
        Bytes bytes(plain.begin() + static_cast<long>(piece.offset),
                    plain.begin() + static_cast<long>(piece.offset + piece.length));
        keystream.apply(piece.offset, bytes);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), whole.begin() + static_cast<long>(piece.offset)))
            << "offset " << piece.offset << ", length " << piece.length;
        keystream.apply(piece.offset, bytes);  // the same again gives the plain bytes back
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), plain.begin() + static_cast<long>(piece.offset)));
    }
}

TEST(HeadKeystreamTest, LeavesBytesFarBeyondTheHeadAlone) {
    Bytes bytes = test::patternBytes(100);
    const Bytes before = bytes;
    // An offset of 2^40 cut to 32 bits would become 0, and these bytes would be ciphered as the
    // start of the head.
    HeadKeystream(DerivedKey(keyText())).apply(std::uint64_t{1} << 40, bytes);
    EXPECT_EQ(bytes, before);
}

}  // namespace
}  // namespace kestravon
