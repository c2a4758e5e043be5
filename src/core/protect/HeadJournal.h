#pragma once
// The journal of a head command: what is needed to finish or undo the command after it was interrupted
// between starting to overwrite the head and making the new head durable.
//
// Layout, integers little-endian:
//   offset  size  field
//        0     8  magic "KSTVJRNL"
//        8     4  format version, 1
//       12     4  the interrupted command: 1 protect, 2 unprotect
//       16     8  the database's length before the command
//       24     4  n, the number of original head bytes that follow: the length, at most 65,536
//       28    32  SHA-256 of the complete new head (65,536 bytes)
//       60     n  the original head
//   60 + n    32  SHA-256 of all bytes before it
// A journal is either exactly this, checksum included, or it is not used at all: no field of a journal
// that fails any check is ever applied to a database.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protect/ProtectedHead.h"
#include "protect/Sha256.h"

namespace kestravon {

struct HeadJournal {
    HeadDirection direction = HeadDirection::Protect;
    std::uint64_t originalLength = 0;
    std::vector<std::uint8_t> originalHead;  // the first min(originalLength, 65,536) bytes
    Sha256Digest newHeadDigest{};

    bool operator==(const HeadJournal&) const = default;
};

inline constexpr std::size_t kJournalHeaderSize = 60;
inline constexpr std::size_t kJournalChecksumSize = 32;
inline constexpr std::size_t kLargestJournalSize = kJournalHeaderSize + kProtectedHeadSize + kJournalChecksumSize;

std::vector<std::uint8_t> encodeJournal(const HeadJournal& journal);

// Nothing when the bytes are not exactly a journal of this format.
std::optional<HeadJournal> decodeJournal(std::span<const std::uint8_t> bytes);

}  // namespace kestravon
