#pragma once
// The pieces of the records that commands keep beside a database (the journal, the marker of a run):
// little-endian integers, a magic at the start and a SHA-256 of everything before it at the end.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kestravon {

void appendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint64_t value, int size);
std::uint64_t littleEndianAt(std::span<const std::uint8_t> bytes, std::size_t offset, int size);

template <std::size_t N>
bool startsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& magic) {
    return bytes.size() >= N && std::equal(magic.begin(), magic.end(), bytes.begin());
}

inline constexpr std::size_t kRecordChecksumSize = 32;

// Appends the SHA-256 of the bytes so far.
void appendChecksum(std::vector<std::uint8_t>& bytes);
// Whether the last 32 bytes are the SHA-256 of all bytes before them.
bool checksumHolds(std::span<const std::uint8_t> bytes);

}  // namespace kestravon
