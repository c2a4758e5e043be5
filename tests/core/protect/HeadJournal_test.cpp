/*
 * Checks the journal as bytes: encodeJournal and decodeJournal must agree with each other and with
 * a layout written out in hexadecimal. Journals are built by journalOf, encoded, then changed in
 * one place; where a field's own check is under test, withValidChecksum renews the checksum so
 * that it cannot be what refuses the journal. The last tests cover how headPiecesFor divides the
 * new head into pieces, each with its own digest, and what encodeJournal rejects.
 */
#include "protect/HeadJournal.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TestFiles.h"

namespace kestravon {
namespace {

using test::Bytes;

// Builds a journal that agrees with itself for any length: the saved head has the smaller of the
// length and 65,536 bytes, and the number of digests comes from headPiecesFor. The digests are
// fillers, not hashes of a real head. Piece i is filled with the byte i, which tells the pieces
// apart because at most 129 of them exist.
HeadJournal journalOf(std::uint64_t originalLength, HeadDirection direction = HeadDirection::Protect) {
    const Bytes head = test::patternBytes(std::min<std::uint64_t>(originalLength, kProtectedHeadSize), 9);
    HeadJournal journal{.direction = direction,
                        .originalLength = originalLength,
                        .database = {0x0102030405060708ull, 0xF1F2F3F4F5F6F7F8ull},
                        .originalHead = head};
    journal.newHeadPieces.resize(headPiecesFor(originalLength).size());
    for (std::size_t i = 0; i < journal.newHeadPieces.size(); ++i) {
        journal.newHeadPieces[i].fill(static_cast<std::uint8_t>(i));
    }
    return journal;
}

// The checksum over everything before it, put right after changing a field, so that only the field's own
// check can refuse the journal.
Bytes withValidChecksum(Bytes bytes) {
    // The input must already have room for a checksum at its end: those last bytes are left out of
    // the hash and then overwritten, not appended.
    const auto body = std::span<const std::uint8_t>(bytes).first(bytes.size() - kJournalChecksumSize);
    const Sha256Digest checksum = sha256(body);
    std::copy(checksum.begin(), checksum.end(), bytes.end() - kJournalChecksumSize);
    return bytes;
}

// A journal as the builds before the journal named its database wrote it: magic, version 1, direction,
// length, saved head length, one SHA-256 of the whole new head, the saved head, the checksum.
Bytes earlierVersionJournal() {
    Bytes bytes = test::bytesFromHex(
        "4B5354564A524E4C"  // KSTVJRNL
        "01000000"          // version 1
        "02000000"          // unprotect
        "0300000000000000"  // original length
        "03000000"          // saved head length
        "1111111111111111111111111111111111111111111111111111111111111111"
        "AABBCC");
    // Adds the room that withValidChecksum fills. Before it come 28 bytes of fields, the digest at
    // 28 to 59 and the saved head at 60 to 62.
    bytes.resize(bytes.size() + kJournalChecksumSize);
    return withValidChecksum(bytes);
}

TEST(HeadJournal, EveryJournalReadsBackAsWritten) {
    // The last length does not fit in 32 bits, so a length field cut to four bytes would show
    // here.
    for (const std::uint64_t length : {0ull, 1ull, 511ull, 512ull, 65535ull, 65536ull, 65537ull, 5'000'000'000ull}) {
        for (const auto direction : {HeadDirection::Protect, HeadDirection::Unprotect, HeadDirection::Rekey}) {
            const HeadJournal journal = journalOf(length, direction);
            const Bytes bytes = encodeJournal(journal);
            // For length 1 this is 44 bytes of fields, 129 digests of 32 bytes, one saved byte and
            // a checksum of 32: 4,205 bytes.
            EXPECT_EQ(bytes.size(), kJournalFixedFieldsSize + 32 * journal.newHeadPieces.size() +
                                        journal.originalHead.size() + kJournalChecksumSize);
            EXPECT_GE(bytes.size(), kSmallestJournalSize);
            EXPECT_LE(bytes.size(), kLargestJournalSize);
            EXPECT_EQ(decodeJournal(bytes), journal) << length;
            EXPECT_FALSE(isEarlierVersionJournal(bytes));
        }
    }
}

// Journals written by one version of the program must be read by the next: the layout is fixed.
TEST(HeadJournal, TheLayoutIsFixed) {
    // The numbers have a different value in each byte, so the expected text shows that they are
    // stored with the lowest byte first: 0x0807060504030201 becomes 01 02 up to 08.
    HeadJournal journal{.direction = HeadDirection::Unprotect,
                        .originalLength = 3,
                        .database = {0x0807060504030201ull, 0x1122334455667788ull},
                        .originalHead = {0xAA, 0xBB, 0xCC}};
    journal.newHeadPieces.resize(129);  // the first sector cut at the file's end
    for (std::size_t i = 0; i < journal.newHeadPieces.size(); ++i) {
        journal.newHeadPieces[i].fill(static_cast<std::uint8_t>(i));
    }
    std::string expected =
        "4B5354564A524E4C"  // KSTVJRNL
        "02000000"          // version
        "02000000"          // unprotect
        "0300000000000000"  // original length
        "0102030405060708"  // device
        "8877665544332211"  // file number
        "03000000";         // saved head length
    for (std::size_t i = 0; i < 129; ++i) expected += test::hexFromBytes(Bytes(32, static_cast<std::uint8_t>(i)));
    expected += "AABBCC";
    const Bytes bytes = encodeJournal(journal);
    const Bytes body(bytes.begin(), bytes.end() - kJournalChecksumSize);
    EXPECT_EQ(test::hexFromBytes(body), expected);
    const Sha256Digest checksum = sha256(body);
    EXPECT_TRUE(std::equal(checksum.begin(), checksum.end(), bytes.end() - kJournalChecksumSize));
}

TEST(HeadJournal, EachCommandHasItsCode) {
    const struct {
        HeadDirection direction;
        const char* code;
    } cases[] = {{HeadDirection::Protect, "01000000"},
                 {HeadDirection::Unprotect, "02000000"},
                 {HeadDirection::Rekey, "03000000"}};
    for (const auto& c : cases) {
        const Bytes bytes = encodeJournal(journalOf(65536, c.direction));
        // The code follows eight bytes of magic and four of version, so it takes bytes 12 to 15.
        EXPECT_EQ(test::hexFromBytes(Bytes(bytes.begin() + 12, bytes.begin() + 16)), c.code);
    }
}

TEST(HeadJournal, AnyChangedByteOrLengthIsRefused) {
    const Bytes bytes = encodeJournal(journalOf(40));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // One low bit, one high bit and all bits at once. XOR with a value other than zero changes
        // the byte whatever it held, so no round tests an undamaged journal by accident.
        for (const std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            Bytes damaged = bytes;
            damaged[i] ^= flip;
            EXPECT_EQ(decodeJournal(damaged), std::nullopt) << "byte " << i;
        }
    }
    // Starts at the empty input and ends one byte short, so decoding must check the size before it
    // reads any field.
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
        {"version 3", 8, 3},
        {"version 1", 8, 1},
        {"direction past the last", 12, 4},
        {"direction zero", 12, 0},
        {"original length", 16, 41},
        {"original length above the head", 18, 1},
        {"saved head length", 40, 39},
    };
    // The control: with nothing changed the renewed checksum is accepted, so each refusal below is
    // due to the changed field.
    ASSERT_TRUE(decodeJournal(withValidChecksum(good)));
    for (const auto& c : cases) {
        Bytes changed = good;
        changed[c.offset] = c.value;
        EXPECT_EQ(decodeJournal(withValidChecksum(changed)), std::nullopt) << c.what;
    }
}

TEST(HeadJournal, AJournalOfAnEarlierVersionIsRecognisedButNeverRead) {
    const Bytes earlier = earlierVersionJournal();
    EXPECT_EQ(decodeJournal(earlier), std::nullopt);
    EXPECT_TRUE(isEarlierVersionJournal(earlier));

    Bytes damaged = earlier;
    // Byte 30 lies inside the digest, and the checksum is not renewed. Recognising the version
    // therefore depends on the checksum as well as on the version field.
    damaged[30] ^= 1;
    EXPECT_FALSE(isEarlierVersionJournal(damaged)) << "a damaged journal is damaged, whatever its version";
    Bytes versionZero = earlier;
    versionZero[8] = 0;
    EXPECT_FALSE(isEarlierVersionJournal(withValidChecksum(versionZero)));
    Bytes later = earlier;
    later[8] = 3;
    EXPECT_FALSE(isEarlierVersionJournal(withValidChecksum(later)));
    // Twelve bytes hold the magic and the version but no checksum.
    EXPECT_FALSE(isEarlierVersionJournal(Bytes(earlier.begin(), earlier.begin() + 12)));
}

TEST(HeadJournal, TheNewHeadIsRecordedInSectorsCutAtTheOriginalEnd) {
    // A length inside a sector adds a piece: 1000 splits 512 to 1024 into 512 to 1000 and 1000 to
    // 1024, giving 129. No piece then mixes bytes the file had with bytes it gained. Lengths on a
    // sector boundary or beyond the head add no cut and leave 128.
    const struct {
        std::uint64_t originalLength;
        std::size_t pieces;
        std::vector<std::pair<std::size_t, std::size_t>> somePieces;
    } cases[] = {
        {0, 128, {{0, 512}, {65024, 65536}}},
        {3, 129, {{0, 3}, {3, 512}, {512, 1024}}},
        {512, 128, {{0, 512}, {512, 1024}}},
        {1000, 129, {{0, 512}, {512, 1000}, {1000, 1024}, {1024, 1536}}},
        {65535, 129, {{65024, 65535}, {65535, 65536}}},
        {65536, 128, {{65024, 65536}}},
        {5'000'000, 128, {{0, 512}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.originalLength);
        const std::vector<HeadPiece> pieces = headPiecesFor(c.originalLength);
        ASSERT_EQ(pieces.size(), c.pieces);
        EXPECT_EQ(pieces.front().start, 0u);
        EXPECT_EQ(pieces.back().end, kProtectedHeadSize);
        // With the first start and last end checked above, this shows that the pieces cover the
        // head without gap or overlap.
        for (std::size_t i = 1; i < pieces.size(); ++i) EXPECT_EQ(pieces[i].start, pieces[i - 1].end);
        for (const auto& [start, end] : c.somePieces) {
            EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(),
                                    [&](const HeadPiece& piece) { return piece.start == start && piece.end == end; }))
                << start << " to " << end;
        }
    }

    ProtectedHead head{};
    const Bytes pattern = test::patternBytes(kProtectedHeadSize, 3);
    std::copy(pattern.begin(), pattern.end(), head.begin());
    // Digest i must belong to piece i, cut for the same original length; recovery could not match
    // them otherwise.
    const std::vector<Sha256Digest> digests = pieceDigestsOf(head, 1000);
    const std::vector<HeadPiece> pieces = headPiecesFor(1000);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(digests[i], sha256(std::span(pattern).subspan(pieces[i].start, pieces[i].end - pieces[i].start)));
    }
}

TEST(HeadJournal, AJournalWhosePiecesDoNotMatchItsLengthIsNeverWritten) {
    HeadJournal journal = journalOf(1000);
    // A length of 1000 needs 129 digests and 128 are left, so the journal is rejected while
    // encoding rather than found unreadable when it is needed.
    journal.newHeadPieces.pop_back();
    EXPECT_THROW(encodeJournal(journal), std::invalid_argument);
}

TEST(HeadJournal, AJournalWhoseHeadDoesNotMatchItsLengthIsNeverWritten) {
    HeadJournal journal = journalOf(100);
    journal.originalHead.pop_back();
    EXPECT_THROW(encodeJournal(journal), std::invalid_argument);
}

}  // namespace
}  // namespace kestravon
