/*
 * Turns a journal into bytes and back, and splits the new head into the pieces whose digests the
 * journal carries. The original length governs the layout: it fixes how many head bytes are saved,
 * how many digests there are and where the saved head begins. Encoding throws when the journal's
 * parts disagree with that length, while decoding returns nothing. Both directions take their
 * sizes from the same helpers, so a change to one helper changes the format for both.
 */
#include "protect/HeadJournal.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "protect/RecordBytes.h"

namespace kestravon {
namespace {

constexpr std::array<std::uint8_t, 8> kMagic = {'K', 'S', 'T', 'V', 'J', 'R', 'N', 'L'};
constexpr std::uint32_t kVersion = 2;
constexpr std::uint32_t kProtectCode = 1;
constexpr std::uint32_t kUnprotectCode = 2;
constexpr std::uint32_t kRekeyCode = 3;

// These offsets must follow the order in which encodeJournal appends its fields: 8 bytes of magic,
// then 4, 4, 8, 8, 8 and 4, which makes 44, where the digests begin.
constexpr std::size_t kVersionOffset = 8;
constexpr std::size_t kDirectionOffset = 12;
constexpr std::size_t kLengthOffset = 16;
constexpr std::size_t kDeviceOffset = 24;
constexpr std::size_t kFileNumberOffset = 32;
constexpr std::size_t kHeadLengthOffset = 40;
constexpr std::size_t kPieceDigestsOffset = kJournalFixedFieldsSize;

std::size_t savedHeadLength(std::uint64_t originalLength) {
    // The minimum is taken in 64 bits before narrowing, so a length too large for a 32-bit size_t
    // is capped at 65,536 instead of wrapping to a small number.
    return static_cast<std::size_t>(std::min<std::uint64_t>(originalLength, kProtectedHeadSize));
}

std::size_t pieceCountFor(std::uint64_t originalLength) {
    // This must agree with the number of pieces headPiecesFor returns. A length of 1,000 leaves
    // 488 bytes in its last sector and gives 129; lengths of 0, 1,024 and 70,000 cut no sector and
    // give 128.
    const bool cutSector = originalLength < kProtectedHeadSize && originalLength % kHeadSectorSize != 0;
    return kHeadSectorCount + (cutSector ? 1 : 0);
}

// Everything before the original head.
std::size_t headerSizeFor(std::uint64_t originalLength) {
    // With 32-byte digests this is 44 + 128 * 32 = 4,140 bytes, or 4,172 when a sector is cut.
    return kJournalFixedFieldsSize + pieceCountFor(originalLength) * sizeof(Sha256Digest);
}

std::optional<HeadDirection> directionFromCode(std::uint64_t code) {
    if (code == kProtectCode) return HeadDirection::Protect;
    if (code == kUnprotectCode) return HeadDirection::Unprotect;
    if (code == kRekeyCode) return HeadDirection::Rekey;
    // An unknown code yields nothing, which makes decodeJournal refuse the whole journal.
    return std::nullopt;
}

std::uint32_t codeOf(HeadDirection direction) {
    switch (direction) {
        case HeadDirection::Protect: return kProtectCode;
        case HeadDirection::Unprotect: return kUnprotectCode;
        case HeadDirection::Rekey: return kRekeyCode;
    }
    // Reached when the value is none of the enumerators, as a cast can produce; throwing keeps
    // such a journal from being encoded.
    throw std::invalid_argument("no such head command");
}

}  // namespace

std::vector<HeadPiece> headPiecesFor(std::uint64_t originalLength) {
    std::vector<HeadPiece> pieces;
    pieces.reserve(kHeadSectorCount + 1);
    for (std::size_t start = 0; start < kProtectedHeadSize; start += kHeadSectorSize) {
        const std::size_t end = start + kHeadSectorSize;
        // Both comparisons are strict, so a length on a sector boundary cuts nothing and no piece
        // is empty. A length of 1,000 turns the sector from 512 to 1,024 into the pieces 512 to
        // 1,000 and 1,000 to 1,024.
        if (originalLength > start && originalLength < end) {
            const auto cut = static_cast<std::size_t>(originalLength);
            pieces.push_back({start, cut});
            pieces.push_back({cut, end});
        } else {
            pieces.push_back({start, end});
        }
    }
    return pieces;
}

std::vector<Sha256Digest> pieceDigestsOf(const ProtectedHead& newHead, std::uint64_t originalLength) {
    const std::vector<HeadPiece> pieces = headPiecesFor(originalLength);
    const auto bytesOf = [&](const HeadPiece& piece) {
        return std::span(newHead).subspan(piece.start, piece.end - piece.start);
    };
    std::vector<Sha256Digest> digests;
    digests.reserve(pieces.size());
    // Two pieces of the same length at a time, which the processor hashes side by side.
    for (std::size_t i = 0; i < pieces.size();) {
        // A cut sector can break the pairing for a while. For a length of 1,000 the sizes run 512,
        // 488, 24, 512 and so on: the first three are hashed singly, the other 126 in pairs. The
        // digests still come out in piece order, which the journal relies on.
        const bool pair = i + 1 < pieces.size() && bytesOf(pieces[i]).size() == bytesOf(pieces[i + 1]).size();
        if (pair) {
            const auto two = sha256OfTwo(bytesOf(pieces[i]), bytesOf(pieces[i + 1]));
            digests.insert(digests.end(), two.begin(), two.end());
            i += 2;
        } else {
            digests.push_back(sha256(bytesOf(pieces[i])));
            ++i;
        }
    }
    return digests;
}

std::vector<std::uint8_t> encodeJournal(const HeadJournal& journal) {
    // Without these two checks a mismatched journal would be written in full, and decodeJournal
    // would refuse it just when it is needed.
    if (journal.originalHead.size() != savedHeadLength(journal.originalLength)) {
        throw std::invalid_argument("the saved head does not match the original length");
    }
    if (journal.newHeadPieces.size() != pieceCountFor(journal.originalLength)) {
        throw std::invalid_argument("the new head's pieces do not match the original length");
    }
    std::vector<std::uint8_t> bytes(kMagic.begin(), kMagic.end());
    bytes.reserve(headerSizeFor(journal.originalLength) + journal.originalHead.size() + kJournalChecksumSize);
    appendLittleEndian(bytes, kVersion, 4);
    appendLittleEndian(bytes, codeOf(journal.direction), 4);
    appendLittleEndian(bytes, journal.originalLength, 8);
    appendLittleEndian(bytes, journal.database.device, 8);
    appendLittleEndian(bytes, journal.database.number, 8);
    appendLittleEndian(bytes, journal.originalHead.size(), 4);
    for (const Sha256Digest& digest : journal.newHeadPieces) bytes.insert(bytes.end(), digest.begin(), digest.end());
    bytes.insert(bytes.end(), journal.originalHead.begin(), journal.originalHead.end());
    // The checksum has to be appended last, since it covers all the bytes already present.
    appendChecksum(bytes);
    return bytes;
}

std::optional<HeadJournal> decodeJournal(std::span<const std::uint8_t> bytes) {
    // The lower bound also makes the field reads below fall inside the bytes, as the fixed fields
    // end at 44.
    if (bytes.size() < kSmallestJournalSize || bytes.size() > kLargestJournalSize) return std::nullopt;
    // The cheap checks come first; none of the fields counts until the checksum has held too.
    if (!startsWith(bytes, kMagic)) return std::nullopt;
    if (littleEndianAt(bytes, kVersionOffset, 4) != kVersion) return std::nullopt;
    const auto direction = directionFromCode(littleEndianAt(bytes, kDirectionOffset, 4));
    if (!direction) return std::nullopt;
    const std::uint64_t originalLength = littleEndianAt(bytes, kLengthOffset, 8);
    const std::uint64_t headLength = littleEndianAt(bytes, kHeadLengthOffset, 4);
    // The saved head must be exactly as long as the original length says, and with the pieces' digests
    // fill the rest of the body.
    const std::size_t bodySize = bytes.size() - kJournalChecksumSize;
    const std::size_t headerSize = headerSizeFor(originalLength);
    // The length is still unverified here, but the helpers cap what it yields, so the sum cannot
    // overflow. Once it equals the body's size, the copies below stay within the bytes.
    if (headLength != savedHeadLength(originalLength) || bodySize != headerSize + headLength) return std::nullopt;
    if (!checksumHolds(bytes)) return std::nullopt;

    const FileIdentity database{littleEndianAt(bytes, kDeviceOffset, 8), littleEndianAt(bytes, kFileNumberOffset, 8)};
    HeadJournal journal{.direction = *direction, .originalLength = originalLength, .database = database};
    journal.newHeadPieces.resize(pieceCountFor(originalLength));
    for (std::size_t i = 0; i < journal.newHeadPieces.size(); ++i) {
        // Digest i starts at 44 + 32 * i, so the second one starts at 76.
        const auto digest = bytes.subspan(kPieceDigestsOffset + i * sizeof(Sha256Digest), sizeof(Sha256Digest));
        std::copy(digest.begin(), digest.end(), journal.newHeadPieces[i].begin());
    }
    journal.originalHead.assign(bytes.begin() + static_cast<std::ptrdiff_t>(headerSize),
                                bytes.begin() + static_cast<std::ptrdiff_t>(bodySize));
    return journal;
}

bool isEarlierVersionJournal(std::span<const std::uint8_t> bytes) {
    // The 44 bytes asked for are the magic, the version and a checksum. The rest of an earlier
    // layout is not examined, so nothing but these three may be relied on when this returns true.
    if (bytes.size() < kVersionOffset + 4 + kJournalChecksumSize || !startsWith(bytes, kMagic)) return false;
    const std::uint64_t version = littleEndianAt(bytes, kVersionOffset, 4);
    // Version 0 and the current version both give false, so a current journal that decodeJournal
    // refuses is not mistaken for an earlier one.
    return version >= 1 && version < kVersion && checksumHolds(bytes);
}

}  // namespace kestravon
