#pragma once
// The marker of a run: the sign, beside a database, that its head has been unprotected in place so that
// a program can work with the plain file, and is to be protected again once the program has ended. While
// the run goes on, the marker is held (see RunMarkerFile); a marker that nobody holds any more tells
// every later command that the run was interrupted and the file may lie plain.
//
// It holds no key and nothing that the key alone would not give: only what tells whether the file is the
// one it was written for and whether its head is still the protected one the run started from, or one
// that the run's key enciphers in the same places.
//
// Version 2 is that of a run that several programs may be in at once, each holding a slot of its own in
// the marker's file beyond these bytes (see RunPresence); version 1, that of an earlier Kestravon, knew
// one program only and is held as a whole. The bytes are the same.
//
// Layout, integers little-endian:
//   offset  size  field
//        0     8  magic "KSTVRUNM"
//        8     4  format version, 2 (1 is still read)
//       12     8  the database's device (on Windows its volume's serial number)
//       20     8  the database's file number (inode; on Windows its file index)
//       28     8  the database's length when the run began
//       36  32 p  SHA-256 of each of the p pieces of the protected head the run began with, in order; p is
//                 128 or 129, as the length decides (see HeadPiece)
//   36+32p    32  SHA-256 of all bytes before it
// A marker is either exactly this, checksum included, or it is not used at all.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cipher/Sha256.h"
#include "platform/File.h"
#include "protect/ProtectedHead.h"

namespace kestravon {

// The version of the markers written now, whose runs programs join.
inline constexpr std::uint32_t kSharedRunMarkerVersion = 2;

struct RunMarker {
    FileIdentity database;
    std::uint64_t length = 0;
    std::vector<Sha256Digest> protectedHeadPieces;  // one for each of headPiecesFor(length)
    std::uint32_t version = kSharedRunMarkerVersion;

    bool operator==(const RunMarker&) const = default;
};

// The marker of a run on the database of that length, whose head is (or once protected again will be)
// the protected head given, zero bytes beyond the file's end.
RunMarker runMarkerFor(const FileIdentity& database, std::uint64_t length, const ProtectedHead& protectedHead);

// Whether the head is exactly the protected one the run began with.
bool isProtectedHeadOf(const RunMarker& marker, const ProtectedHead& head);

// Whether the head, enciphered as the run's key would protect it, matches the protected head the run
// began with in at least one piece: the places the program left alone, which a key other than the run's
// matches in none. A program that rewrote every piece leaves nothing to compare.
bool sharesAPieceWith(const RunMarker& marker, const ProtectedHead& enciphered);

// In the marker's own version.
std::vector<std::uint8_t> encodeRunMarker(const RunMarker& marker);

// Nothing when the bytes are not exactly a marker of this format, in either version.
std::optional<RunMarker> decodeRunMarker(std::span<const std::uint8_t> bytes);

// A size that no marker exceeds.
inline constexpr std::size_t kLargestRunMarkerSize = 36 + 129 * sizeof(Sha256Digest) + 32;

}  // namespace kestravon
