#include "protect/HeadJournal.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace kestravon {
namespace {

constexpr std::array<std::uint8_t, 8> kMagic = {'K', 'S', 'T', 'V', 'J', 'R', 'N', 'L'};
constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kProtectCode = 1;
constexpr std::uint32_t kUnprotectCode = 2;

void appendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t littleEndianAt(std::span<const std::uint8_t> bytes, std::size_t offset, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[offset + static_cast<std::size_t>(i)];
    return value;
}

std::size_t savedHeadLength(std::uint64_t originalLength) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(originalLength, kProtectedHeadSize));
}

std::optional<HeadDirection> directionFromCode(std::uint64_t code) {
    if (code == kProtectCode) return HeadDirection::Protect;
    if (code == kUnprotectCode) return HeadDirection::Unprotect;
    return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> encodeJournal(const HeadJournal& journal) {
    if (journal.originalHead.size() != savedHeadLength(journal.originalLength)) {
        throw std::invalid_argument("the saved head does not match the original length");
    }
    std::vector<std::uint8_t> bytes(kMagic.begin(), kMagic.end());
    appendLittleEndian(bytes, kVersion, 4);
    appendLittleEndian(bytes, journal.direction == HeadDirection::Protect ? kProtectCode : kUnprotectCode, 4);
    appendLittleEndian(bytes, journal.originalLength, 8);
    appendLittleEndian(bytes, journal.originalHead.size(), 4);
    bytes.insert(bytes.end(), journal.newHeadDigest.begin(), journal.newHeadDigest.end());
    bytes.insert(bytes.end(), journal.originalHead.begin(), journal.originalHead.end());
    const Sha256Digest checksum = sha256(bytes);
    bytes.insert(bytes.end(), checksum.begin(), checksum.end());
    return bytes;
}

std::optional<HeadJournal> decodeJournal(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kJournalHeaderSize + kJournalChecksumSize || bytes.size() > kLargestJournalSize) {
        return std::nullopt;
    }
    const auto body = bytes.first(bytes.size() - kJournalChecksumSize);
    const Sha256Digest checksum = sha256(body);
    if (!std::equal(checksum.begin(), checksum.end(), bytes.begin() + static_cast<std::ptrdiff_t>(body.size()))) {
        return std::nullopt;
    }
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) return std::nullopt;
    if (littleEndianAt(bytes, 8, 4) != kVersion) return std::nullopt;
    const auto direction = directionFromCode(littleEndianAt(bytes, 12, 4));
    if (!direction) return std::nullopt;

    HeadJournal journal;
    journal.direction = *direction;
    journal.originalLength = littleEndianAt(bytes, 16, 8);
    const std::uint64_t headLength = littleEndianAt(bytes, 24, 4);
    // The saved head must be exactly as long as the original length says, and fill the rest of the body.
    if (headLength != savedHeadLength(journal.originalLength) || body.size() != kJournalHeaderSize + headLength) {
        return std::nullopt;
    }
    std::copy_n(bytes.begin() + 28, journal.newHeadDigest.size(), journal.newHeadDigest.begin());
    journal.originalHead.assign(body.begin() + kJournalHeaderSize, body.end());
    return journal;
}

}  // namespace kestravon
