#include "protect/Sha256.h"

#include <algorithm>

namespace kestravon {
namespace {

constexpr Sha256State kInitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

}  // namespace

Sha256::Sha256(const Sha256Kernel& kernel) : kernel_(&kernel), state_(kInitialState) {}

void Sha256::add(std::span<const std::uint8_t> data) {
    totalLength_ += data.size();
    // Blocks must be compressed in message order, so a block begun earlier is completed first.
    // With 60 bytes pending and 100 new ones, 4 complete it, 64 are compressed straight from the
    // data and 32 become pending.
    if (pendingLength_ > 0) {
        const std::size_t taken = std::min(kSha256BlockSize - pendingLength_, data.size());
        std::copy_n(data.begin(), taken, pending_.begin() + static_cast<std::ptrdiff_t>(pendingLength_));
        pendingLength_ += taken;
        data = data.subspan(taken);
        // A block still not full means the data is used up; going on would reset the pending
        // length to 0 and lose the bytes held.
        if (pendingLength_ < kSha256BlockSize) return;
        kernel_->compressBlocks(state_, pending_.data(), 1);
        pendingLength_ = 0;
    }
    const std::size_t wholeBlocks = data.size() / kSha256BlockSize;
    kernel_->compressBlocks(state_, data.data(), wholeBlocks);
    data = data.subspan(wholeBlocks * kSha256BlockSize);
    std::copy(data.begin(), data.end(), pending_.begin());
    pendingLength_ = data.size();
}

Sha256Digest Sha256::finish() {
    const std::uint64_t bitLength = totalLength_ * 8;
    static constexpr std::uint8_t kPadding[kSha256BlockSize] = {0x80};
    const std::size_t paddingLength = (pendingLength_ < 56 ? 56 : 120) - pendingLength_;
    add(std::span(kPadding, paddingLength));
    std::array<std::uint8_t, 8> lengthBytes{};
    for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<std::uint8_t>(bitLength >> (56 - 8 * i));
    add(lengthBytes);

    Sha256Digest digest{};
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 4; ++k) digest[4 * i + k] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * k));
    }
    *this = Sha256(*kernel_);
    return digest;
}

Sha256Digest sha256(std::span<const std::uint8_t> data) {
    Sha256 hash;
    hash.add(data);
    return hash.finish();
}

}  // namespace kestravon
