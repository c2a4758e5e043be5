#pragma once
// The journal of a head command: what is needed to finish or undo the command after it was interrupted
// between starting to overwrite the head and making the new head durable, and to tell that the database
// beside it is the very file it was written for, untouched since but for the command's own writes.
//
// Layout, integers little-endian:
//   offset  size  field
//        0     8  magic "KSTVJRNL"
//        8     4  format version, 2
//       12     4  the interrupted command: 1 protect, 2 unprotect, 3 re-key (the original head is
//                 protected with the old key, the new head with the new one)
//       16     8  the database's length before the command
//       24     8  the database's device (on Windows its volume's serial number)
//       32     8  the database's file number (inode; on Windows its file index)
//       40     4  n, the number of original head bytes saved: the length, at most 65,536
//       44  32 p  SHA-256 of each of the p pieces of the complete new head (65,536 bytes), in order;
//                 p is 128 or 129, as the length decides (see HeadPiece)
//   44+32p     n  the original head
//  44+32p+n   32  SHA-256 of all bytes before it
// A journal is either exactly this, checksum included, or it is not used at all: no field of a journal
// that fails any check is ever applied to a database. Version 1, written by earlier builds, had no
// identity and one digest of the whole new head; it is recognised but never applied.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cipher/Sha256.h"
#include "platform/File.h"
#include "protect/ProtectedHead.h"

namespace kestravon {

// The unit that a disk writes whole: an interrupted write leaves each sector either as it was or new.
inline constexpr std::size_t kHeadSectorSize = 512;
inline constexpr std::size_t kHeadSectorCount = kProtectedHeadSize / kHeadSectorSize;

// A part of the head that an interrupted command leaves either as it was or new: one of its sectors,
// except that the sector in which a file shorter than the head ends is cut in two at that end, since the
// file may still end there after the crash, or its part beyond the end may be new while the part before
// it is the original again (a roll-back that stopped before cutting the file back). So there are 128
// pieces, or 129 when the original length is below 65,536 and not a multiple of 512.
struct HeadPiece {
    std::size_t start;
    std::size_t end;
};

std::vector<HeadPiece> headPiecesFor(std::uint64_t originalLength);

// The digests of the new head's pieces for a file of that original length.
std::vector<Sha256Digest> pieceDigestsOf(const ProtectedHead& newHead, std::uint64_t originalLength);

struct HeadJournal {
    HeadDirection direction = HeadDirection::Protect;
    std::uint64_t originalLength = 0;
    FileIdentity database;
    std::vector<std::uint8_t> originalHead;   // the first min(originalLength, 65,536) bytes
    std::vector<Sha256Digest> newHeadPieces;  // one for each of headPiecesFor(originalLength)

    bool operator==(const HeadJournal&) const = default;
};

inline constexpr std::size_t kJournalFixedFieldsSize = 44;
inline constexpr std::size_t kJournalChecksumSize = 32;
// The journal of an empty file, and a size that no journal exceeds.
inline constexpr std::size_t kSmallestJournalSize =
    kJournalFixedFieldsSize + kHeadSectorCount * sizeof(Sha256Digest) + kJournalChecksumSize;
inline constexpr std::size_t kLargestJournalSize = kSmallestJournalSize + sizeof(Sha256Digest) + kProtectedHeadSize;

std::vector<std::uint8_t> encodeJournal(const HeadJournal& journal);

// Nothing when the bytes are not exactly a journal of this format.
std::optional<HeadJournal> decodeJournal(std::span<const std::uint8_t> bytes);

// Whether the bytes are a complete journal of an earlier format version: the magic, a version below
// this one and a checksum that holds.
bool isEarlierVersionJournal(std::span<const std::uint8_t> bytes);

}  // namespace kestravon
