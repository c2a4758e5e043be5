#pragma once
// For readers of records that end in a SHA-256 of the bytes before it (the journal, a run's marker): the
// fuzzer would almost never guess a valid checksum, so an input that starts with the record's magic is
// checked once more with a valid checksum put in its last 32 bytes, which lets it reach every other check.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cipher/Sha256.h"

namespace kestravon::fuzz {

constexpr std::size_t kChecksumSize = 32;

template <typename Check>
void checkAsGivenAndSealed(std::span<const std::uint8_t> input, std::span<const std::uint8_t> magic,
                           std::size_t smallestSize, Check check) {
    check(input);
    if (input.size() < std::max(smallestSize, magic.size() + kChecksumSize)) return;
    if (!std::equal(magic.begin(), magic.end(), input.begin())) return;
    std::vector<std::uint8_t> sealed(input.begin(), input.end());
    const Sha256Digest checksum = sha256(std::span<const std::uint8_t>(sealed).first(sealed.size() - kChecksumSize));
    std::copy(checksum.begin(), checksum.end(), sealed.end() - kChecksumSize);
    check(std::span<const std::uint8_t>(sealed));
}

}  // namespace kestravon::fuzz
