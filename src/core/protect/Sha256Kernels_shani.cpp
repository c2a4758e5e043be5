// The block function with the processor's SHA instructions. Each SHA256RNDS2 runs two rounds on the
// state held as two halves, {A, B, E, F} and {C, D, G, H}, A and C in the highest lanes; SHA256MSG1 and
// SHA256MSG2 extend the message four words at a time. Lanes are listed lowest first in the comments
// below, so these halves read {F, E, B, A} and {H, G, D, C} there.
#include <immintrin.h>

#include "protect/Sha256Kernels.h"

namespace kestravon {
namespace {

// Reverses the bytes of each 32-bit word: the message is big-endian.
const __m128i kWordByteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);

__m128i messageWords(const std::uint8_t* bytes) {
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), kWordByteSwap);
}

__m128i roundConstants(int group) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSha256RoundConstants.data() + 4 * group));
}

void compressBlocksWithShaInstructions(Sha256State& state, const std::uint8_t* blocks, std::size_t blockCount) {
    // From {A, B, C, D} and {E, F, G, H} (lowest lane first) to {F, E, B, A} and {H, G, D, C}.
    const __m128i dcba = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data())), 0xB1);
    const __m128i hgfe = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data() + 4)), 0x1B);
    __m128i abef = _mm_alignr_epi8(dcba, hgfe, 8);
    __m128i cdgh = _mm_blend_epi16(hgfe, dcba, 0xF0);

    for (std::size_t block = 0; block < blockCount; ++block) {
        const std::uint8_t* bytes = blocks + block * kSha256BlockSize;
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        // words[g % 4] holds message words 4g to 4g + 3 of the group g being worked on, and the three
        // groups before it.
        __m128i words[4];
        // Unrolled, the four groups of words stay in registers.
#pragma GCC unroll 16
        for (int group = 0; group < 16; ++group) {
            __m128i& current = words[group % 4];
            if (group < 4) {
                current = messageWords(bytes + 16 * group);
            } else {
                const __m128i& previous = words[(group + 3) % 4];
                const __m128i sevenBack = _mm_alignr_epi8(previous, words[(group + 2) % 4], 4);
                current = _mm_sha256msg2_epu32(
                    _mm_add_epi32(_mm_sha256msg1_epu32(current, words[(group + 1) % 4]), sevenBack), previous);
            }
            const __m128i scheduled = _mm_add_epi32(current, roundConstants(group));
            // Two rounds leave the old {A, B, E, F} as the new {C, D, G, H}.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, scheduled);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(scheduled, 0x0E));
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }

    // Back to {A, B, C, D} and {E, F, G, H}, from {A, B, E, F} and {G, H, C, D}.
    const __m128i abThenEf = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i ghThenCd = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state.data()), _mm_blend_epi16(abThenEf, ghThenCd, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state.data() + 4), _mm_alignr_epi8(ghThenCd, abThenEf, 8));
}

}  // namespace

const Sha256Kernel& shaInstructionSha256Kernel() {
    static const Sha256Kernel kernel{"SHA instructions", compressBlocksWithShaInstructions};
    return kernel;
}

}  // namespace kestravon
