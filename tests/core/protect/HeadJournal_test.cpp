#include "protect/HeadJournal.h"

#include <gtest/gtest.h>

#include "TestFiles.h"

namespace kestravon {
namespace {

using test::Bytes;

HeadJournal journalOf(std::uint64_t originalLength, HeadDirection direction = HeadDirection::Protect) {
    const Bytes head = test::patternBytes(std::min<std::uint64_t>(originalLength, kProtectedHeadSize), 9);
    HeadJournal journal{.direction = direction, .originalLength = originalLength, .originalHead = head};
    for (std::size_t i = 0; i < journal.newHeadDigest.size(); ++i) journal.newHeadDigest[i] = static_cast<std::uint8_t>(0xA0 + i);
    return journal;
}

// The checksum over everything before it, put right after changing a field, so that only the field's own
// check can refuse the journal.
Bytes withValidChecksum(Bytes bytes) {
    const auto body = std::span<const std::uint8_t>(bytes).first(bytes.size() - kJournalChecksumSize);
    const Sha256Digest checksum = sha256(body);
    std::copy(checksum.begin(), checksum.end(), bytes.end() - kJournalChecksumSize);
    return bytes;
}

TEST(HeadJournal, EveryJournalReadsBackAsWritten) {
    for (const std::uint64_t length : {0ull, 1ull, 65535ull, 65536ull, 65537ull, 5'000'000'000ull}) {
        for (const auto direction : {HeadDirection::Protect, HeadDirection::Unprotect}) {
            const HeadJournal journal = journalOf(length, direction);
            const Bytes bytes = encodeJournal(journal);
            EXPECT_EQ(bytes.size(), kJournalHeaderSize + journal.originalHead.size() + kJournalChecksumSize);
            EXPECT_EQ(decodeJournal(bytes), journal) << length;
        }
    }
}

// Journals written by one version of the program must be read by the next: the layout is fixed.
TEST(HeadJournal, TheLayoutIsFixed) {
    HeadJournal journal{.direction = HeadDirection::Unprotect, .originalLength = 3, .originalHead = {0xAA, 0xBB, 0xCC}};
    journal.newHeadDigest.fill(0x11);
    const std::string expected =
        "4B5354564A524E4C"  // KSTVJRNL
        "01000000"          // version
        "02000000"          // unprotect
        "0300000000000000"  // original length
        "03000000"          // saved head length
        "1111111111111111111111111111111111111111111111111111111111111111"
        "AABBCC";
    const Bytes bytes = encodeJournal(journal);
    const Bytes body(bytes.begin(), bytes.end() - kJournalChecksumSize);
    EXPECT_EQ(test::hexFromBytes(body), expected);
    const Sha256Digest checksum = sha256(body);
    EXPECT_TRUE(std::equal(checksum.begin(), checksum.end(), bytes.end() - kJournalChecksumSize));
}

TEST(HeadJournal, AnyChangedByteOrLengthIsRefused) {
    const Bytes bytes = encodeJournal(journalOf(40));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        for (const std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            Bytes damaged = bytes;
            damaged[i] ^= flip;
            EXPECT_EQ(decodeJournal(damaged), std::nullopt) << "byte " << i;
        }
    }
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_EQ(decodeJournal(std::span(bytes).first(length)), std::nullopt) << "cut to " << length;
    }
    Bytes longer = bytes;
    longer.push_back(0);
    EXPECT_EQ(decodeJournal(longer), std::nullopt);
    EXPECT_EQ(decodeJournal(Bytes(kLargestJournalSize + 1, 0)), std::nullopt);
}

TEST(HeadJournal, FieldsOutsideTheFormatAreRefusedEvenWithAValidChecksum) {
    const Bytes good = encodeJournal(journalOf(40));
    const struct {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    } cases[] = {
        {"magic", 0, 'k'},
        {"version", 8, 2},
        {"direction", 12, 3},
        {"direction zero", 12, 0},
        {"original length", 16, 41},
        {"original length above the head", 18, 1},
        {"saved head length", 24, 39},
    };
    ASSERT_TRUE(decodeJournal(withValidChecksum(good)));
    for (const auto& c : cases) {
        Bytes changed = good;
        changed[c.offset] = c.value;
        EXPECT_EQ(decodeJournal(withValidChecksum(changed)), std::nullopt) << c.what;
    }
}

TEST(HeadJournal, AJournalWhoseHeadDoesNotMatchItsLengthIsNeverWritten) {
    HeadJournal journal = journalOf(100);
    journal.originalHead.pop_back();
    EXPECT_THROW(encodeJournal(journal), std::invalid_argument);
}

}  // namespace
}  // namespace kestravon
