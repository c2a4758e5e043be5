#pragma once
// SHA-256 (FIPS 180-4), the digest with which the journal checks itself and recognises a completed head.
#include <array>
#include <cstdint>
#include <span>

namespace kestravon {

using Sha256Digest = std::array<std::uint8_t, 32>;

// Feeds data in pieces; the digest is that of all pieces joined.
class Sha256 {
public:
    Sha256();
    void add(std::span<const std::uint8_t> data);
    Sha256Digest finish();

private:
    void compressBlock(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> pending_{};
    std::size_t pendingLength_ = 0;
    std::uint64_t totalLength_ = 0;
};

Sha256Digest sha256(std::span<const std::uint8_t> data);

}  // namespace kestravon
