#include "cipher/Sha256.h"

#include <algorithm>
#include <stdexcept>

namespace kestravon {
namespace {

constexpr Sha256State kInitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

using FinalBlocks = std::array<std::uint8_t, 2 * kSha256BlockSize>;

// The last blocks of a message: the bytes after its last whole block, the byte 0x80, zero bytes and the
// message's length in bits, big-endian. Returns how many blocks they fill, 1 or 2.
std::size_t finalBlocks(std::span<const std::uint8_t> rest, std::uint64_t messageLength, FinalBlocks& blocks) {
    blocks.fill(0);
    std::copy(rest.begin(), rest.end(), blocks.begin());
    blocks[rest.size()] = 0x80;
    const std::size_t count = rest.size() < kSha256BlockSize - 8 ? 1 : 2;
    const std::uint64_t bitLength = messageLength * 8;
    for (std::size_t i = 0; i < 8; ++i) {
        blocks[count * kSha256BlockSize - 1 - i] = static_cast<std::uint8_t>(bitLength >> (8 * i));
    }
    return count;
}

Sha256Digest digestOf(const Sha256State& state) {
    Sha256Digest digest{};
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 4; ++k) digest[4 * i + k] = static_cast<std::uint8_t>(state[i] >> (24 - 8 * k));
    }
    return digest;
}

}  // namespace

Sha256::Sha256(const Sha256Kernel& kernel) : kernel_(&kernel), state_(kInitialState) {}

void Sha256::add(std::span<const std::uint8_t> data) {
    totalLength_ += data.size();
    if (pendingLength_ > 0) {
        const std::size_t taken = std::min(kSha256BlockSize - pendingLength_, data.size());
        std::copy_n(data.begin(), taken, pending_.begin() + static_cast<std::ptrdiff_t>(pendingLength_));
        pendingLength_ += taken;
        data = data.subspan(taken);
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
    FinalBlocks blocks;
    const std::size_t count = finalBlocks(std::span(pending_).first(pendingLength_), totalLength_, blocks);
    kernel_->compressBlocks(state_, blocks.data(), count);
    const Sha256Digest digest = digestOf(state_);
    *this = Sha256(*kernel_);
    return digest;
}

Sha256Digest sha256(std::span<const std::uint8_t> data) {
    Sha256 hash;
    hash.add(data);
    return hash.finish();
}

std::array<Sha256Digest, 2> sha256OfTwo(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second,
                                        const Sha256Kernel& kernel) {
    if (first.size() != second.size()) throw std::invalid_argument("two messages of different lengths");
    Sha256State firstState = kInitialState;
    Sha256State secondState = kInitialState;
    const std::size_t wholeBlocks = first.size() / kSha256BlockSize;
    kernel.compressTwo(firstState, first.data(), secondState, second.data(), wholeBlocks);
    FinalBlocks firstEnd;
    FinalBlocks secondEnd;
    const std::size_t done = wholeBlocks * kSha256BlockSize;
    const std::size_t count = finalBlocks(first.subspan(done), first.size(), firstEnd);
    finalBlocks(second.subspan(done), second.size(), secondEnd);
    kernel.compressTwo(firstState, firstEnd.data(), secondState, secondEnd.data(), count);
    return {digestOf(firstState), digestOf(secondState)};
}

}  // namespace kestravon
