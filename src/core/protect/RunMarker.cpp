#include "protect/RunMarker.h"

#include <array>

#include "protect/HeadJournal.h"
#include "protect/RecordBytes.h"

namespace kestravon {
namespace {

constexpr std::array<std::uint8_t, 8> kMagic = {'K', 'S', 'T', 'V', 'R', 'U', 'N', 'M'};
constexpr std::uint32_t kSingleRunVersion = 1;

constexpr std::size_t kVersionOffset = 8;
constexpr std::size_t kDeviceOffset = 12;
constexpr std::size_t kFileNumberOffset = 20;
constexpr std::size_t kLengthOffset = 28;
constexpr std::size_t kPieceDigestsOffset = 36;

std::size_t markerSizeFor(std::uint64_t length) {
    return kPieceDigestsOffset + headPiecesFor(length).size() * sizeof(Sha256Digest) + kRecordChecksumSize;
}

}  // namespace

RunMarker runMarkerFor(const FileIdentity& database, std::uint64_t length, const ProtectedHead& protectedHead) {
    return {.database = database, .length = length, .protectedHeadPieces = pieceDigestsOf(protectedHead, length)};
}

bool isProtectedHeadOf(const RunMarker& marker, const ProtectedHead& head) {
    return pieceDigestsOf(head, marker.length) == marker.protectedHeadPieces;
}

bool sharesAPieceWith(const RunMarker& marker, const ProtectedHead& enciphered) {
    const std::vector<Sha256Digest> pieces = pieceDigestsOf(enciphered, marker.length);
    for (std::size_t i = 0; i < pieces.size() && i < marker.protectedHeadPieces.size(); ++i) {
        if (pieces[i] == marker.protectedHeadPieces[i]) return true;
    }
    return false;
}

std::vector<std::uint8_t> encodeRunMarker(const RunMarker& marker) {
    std::vector<std::uint8_t> bytes(kMagic.begin(), kMagic.end());
    bytes.reserve(markerSizeFor(marker.length));
    appendLittleEndian(bytes, marker.version, 4);
    appendLittleEndian(bytes, marker.database.device, 8);
    appendLittleEndian(bytes, marker.database.number, 8);
    appendLittleEndian(bytes, marker.length, 8);
    for (const Sha256Digest& digest : marker.protectedHeadPieces) {
        bytes.insert(bytes.end(), digest.begin(), digest.end());
    }
    appendChecksum(bytes);
    return bytes;
}

std::optional<RunMarker> decodeRunMarker(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kPieceDigestsOffset + kRecordChecksumSize || bytes.size() > kLargestRunMarkerSize) {
        return std::nullopt;
    }
    if (!startsWith(bytes, kMagic)) return std::nullopt;
    const auto version = static_cast<std::uint32_t>(littleEndianAt(bytes, kVersionOffset, 4));
    if (version != kSingleRunVersion && version != kSharedRunMarkerVersion) return std::nullopt;
    const std::uint64_t length = littleEndianAt(bytes, kLengthOffset, 8);
    if (bytes.size() != markerSizeFor(length) || !checksumHolds(bytes)) return std::nullopt;

    RunMarker marker{.database = {littleEndianAt(bytes, kDeviceOffset, 8), littleEndianAt(bytes, kFileNumberOffset, 8)},
                     .length = length,
                     .version = version};
    marker.protectedHeadPieces.resize(headPiecesFor(length).size());
    for (std::size_t i = 0; i < marker.protectedHeadPieces.size(); ++i) {
        const auto digest = bytes.subspan(kPieceDigestsOffset + i * sizeof(Sha256Digest), sizeof(Sha256Digest));
        std::copy(digest.begin(), digest.end(), marker.protectedHeadPieces[i].begin());
    }
    return marker;
}

}  // namespace kestravon
