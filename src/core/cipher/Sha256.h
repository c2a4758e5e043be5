#pragma once
// SHA-256 (FIPS 180-4), the digest with which the journal checks itself and recognises a completed head.
#include <array>
#include <cstdint>
#include <span>

#include "cipher/Sha256Kernels.h"

namespace kestravon {

using Sha256Digest = std::array<std::uint8_t, 32>;

// Feeds data in pieces; the digest is that of all pieces joined. The kernel is the processor's fastest
// unless a test chooses one.
class Sha256 {
public:
    explicit Sha256(const Sha256Kernel& kernel = bestSha256Kernel());
    void add(std::span<const std::uint8_t> data);
    Sha256Digest finish();

private:
    const Sha256Kernel* kernel_;
    Sha256State state_;
    std::array<std::uint8_t, 64> pending_{};
    std::size_t pendingLength_ = 0;
    std::uint64_t totalLength_ = 0;
};

Sha256Digest sha256(std::span<const std::uint8_t> data);

// The digests of two messages of the same length, hashed side by side. Throws std::invalid_argument for
// messages of different lengths.
std::array<Sha256Digest, 2> sha256OfTwo(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second,
                                        const Sha256Kernel& kernel = bestSha256Kernel());

}  // namespace kestravon
