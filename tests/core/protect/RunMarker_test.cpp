// The marker of a run holds exactly what its layout says, every byte of it checked, and tells the head it
// was written for and the key that protected it from any other.
#include <gtest/gtest.h>

#include "KeyVectors.h"
#include "TestFiles.h"
#include "protect/HeadJournal.h"
#include "protect/RunMarker.h"
#include "protect/key/DerivedKey.h"

namespace kestravon {
namespace {

using test::Bytes;

ProtectedHead headOf(const Bytes& bytes) {
    ProtectedHead head{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), kProtectedHeadSize), head.begin());
    return head;
}

ProtectedHead protectedWith(ProtectedHead head, const std::u16string& key) {
    cipherHead(head, DerivedKey(key));
    return head;
}

const std::u16string& runKey() { return test::keyVector("cyrillic-exact").keyText; }

TEST(RunMarker, EveryByteCounts) {
    for (const std::uint64_t length : {std::uint64_t{3002368}, std::uint64_t{1000}}) {
        const RunMarker marker = runMarkerFor({0x1122334455667788, 0x99AABBCCDDEEFF00}, length,
                                              headOf(test::patternBytes(kProtectedHeadSize, 7)));
        const std::vector<std::uint8_t> bytes = encodeRunMarker(marker);
        EXPECT_EQ(bytes.size(), 36 + headPiecesFor(length).size() * 32 + 32);
        ASSERT_EQ(decodeRunMarker(bytes), marker);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            std::vector<std::uint8_t> changed = bytes;
            changed[i] ^= 0x01;
            ASSERT_FALSE(decodeRunMarker(changed)) << "a changed byte " << i << " went unnoticed";
        }
        std::vector<std::uint8_t> longer = bytes;
        longer.push_back(0);
        EXPECT_FALSE(decodeRunMarker(longer));
        EXPECT_FALSE(decodeRunMarker(std::span(bytes).first(bytes.size() - 1)));
        EXPECT_FALSE(decodeRunMarker({}));
    }
}

TEST(RunMarker, TellsTheProtectedHeadItWasWrittenForAndTheRunsKey) {
    const ProtectedHead plain = headOf(test::readBytes(test::testDataPath("nwind.mdb")));
    const ProtectedHead protectedHead = protectedWith(plain, runKey());
    const RunMarker marker = runMarkerFor({1, 2}, 3002368, protectedHead);
    EXPECT_TRUE(isProtectedHeadOf(marker, protectedHead));
    ProtectedHead changed = protectedHead;
    changed[40000] ^= 0x10;
    EXPECT_FALSE(isProtectedHeadOf(marker, changed));
    EXPECT_FALSE(isProtectedHeadOf(marker, plain));

    // The program changed most of the head: the pieces it left still tell the run's key.
    ProtectedHead mostlyRewritten = plain;
    for (std::size_t i = kHeadSectorSize; i < kProtectedHeadSize; ++i) mostlyRewritten[i] ^= 0xFF;
    EXPECT_TRUE(sharesAPieceWith(marker, protectedWith(mostlyRewritten, runKey())));
    EXPECT_FALSE(sharesAPieceWith(marker, protectedWith(plain, test::keyVector("ascii-units").keyText)));
    ProtectedHead wholly = plain;
    for (std::uint8_t& byte : wholly) byte ^= 0xFF;
    EXPECT_FALSE(sharesAPieceWith(marker, protectedWith(wholly, runKey())));
}

}  // namespace
}  // namespace kestravon
