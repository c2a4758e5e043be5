#include "protect/RecordBytes.h"

#include "cipher/Sha256.h"

namespace kestravon {

void appendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t littleEndianAt(std::span<const std::uint8_t> bytes, std::size_t offset, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[offset + static_cast<std::size_t>(i)];
    return value;
}

void appendChecksum(std::vector<std::uint8_t>& bytes) {
    const Sha256Digest checksum = sha256(bytes);
    bytes.insert(bytes.end(), checksum.begin(), checksum.end());
}

bool checksumHolds(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kRecordChecksumSize) return false;
    const auto body = bytes.first(bytes.size() - kRecordChecksumSize);
    const Sha256Digest checksum = sha256(body);
    return std::equal(checksum.begin(), checksum.end(), bytes.begin() + static_cast<std::ptrdiff_t>(body.size()));
}

}  // namespace kestravon
