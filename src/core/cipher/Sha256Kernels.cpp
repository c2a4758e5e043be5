#include "cipher/Sha256Kernels.h"

#if defined(KESTRAVON_HAVE_SHA_INSTRUCTION_KERNEL)
#include <cpuid.h>
#endif

namespace kestravon {
namespace {

std::uint32_t rotateRight(std::uint32_t value, int bits) { return (value >> bits) | (value << (32 - bits)); }

std::uint32_t bigEndianWord(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

void compressBlock(Sha256State& state, const std::uint8_t* block) {
    std::array<std::uint32_t, 64> w{};
    for (int i = 0; i < 16; ++i) w[i] = bigEndianWord(block + 4 * i);
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = rotateRight(w[i - 15], 7) ^ rotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = rotateRight(w[i - 2], 17) ^ rotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    auto [a, b, c, d, e, f, g, h] = state;
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 = h + (rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25)) +
                                 ((e & f) ^ (~e & g)) + kSha256RoundConstants[i] + w[i];
        const std::uint32_t t2 =
            (rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const Sha256State round = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i) state[i] += round[i];
}

void compressBlocksPortably(Sha256State& state, const std::uint8_t* blocks, std::size_t blockCount) {
    for (std::size_t i = 0; i < blockCount; ++i) compressBlock(state, blocks + i * kSha256BlockSize);
}

void compressTwoPortably(Sha256State& first, const std::uint8_t* firstBlocks, Sha256State& second,
                         const std::uint8_t* secondBlocks, std::size_t blockCount) {
    compressBlocksPortably(first, firstBlocks, blockCount);
    compressBlocksPortably(second, secondBlocks, blockCount);
}

#if defined(KESTRAVON_HAVE_SHA_INSTRUCTION_KERNEL)
// The SHA extensions (CPUID leaf 7, EBX bit 29) and the SSSE3 and SSE4.1 instructions that arrange
// their operands (leaf 1, ECX bits 9 and 19).
bool processorHasShaInstructions() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || (c & (1u << 9)) == 0 || (c & (1u << 19)) == 0) return false;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (b & (1u << 29)) != 0;
}
#endif

}  // namespace

const Sha256Kernel& portableSha256Kernel() {
    static const Sha256Kernel kernel{"portable", compressBlocksPortably, compressTwoPortably};
    return kernel;
}

std::vector<const Sha256Kernel*> availableSha256Kernels() {
    std::vector<const Sha256Kernel*> kernels{&portableSha256Kernel()};
#if defined(KESTRAVON_HAVE_SHA_INSTRUCTION_KERNEL)
    if (processorHasShaInstructions()) kernels.push_back(&shaInstructionSha256Kernel());
#endif
    return kernels;
}

const Sha256Kernel& bestSha256Kernel() {
    static const Sha256Kernel& best = *availableSha256Kernels().back();
    return best;
}

}  // namespace kestravon
