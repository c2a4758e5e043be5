// The block function with the processor's SHA instructions. Each SHA256RNDS2 runs two rounds on the
// state held as two halves, {A, B, E, F} and {C, D, G, H}, A and C in the highest lanes; SHA256MSG1 and
// SHA256MSG2 extend the message four words at a time. Lanes are listed lowest first in the comments
// below, so these halves read {F, E, B, A} and {H, G, D, C} there.
//
// Two messages hashed together run their rounds side by side: each round waits for the one before it,
// and the other message's rounds fill that wait.
#include <immintrin.h>

#include "cipher/Sha256Kernels.h"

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

// One message's state in the instructions' layout, and the message words of its block in hand:
// words[g % 4] holds words 4g to 4g + 3 of the group g being worked on, and the three groups before it.
struct Lane {
    __m128i abef;
    __m128i cdgh;
    __m128i words[4];
};

Lane laneFrom(const Sha256State& state) {
    // From {A, B, C, D} and {E, F, G, H} to {F, E, B, A} and {H, G, D, C}.
    const __m128i dcba = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data())), 0xB1);
    const __m128i hgfe = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data() + 4)), 0x1B);
    return {_mm_alignr_epi8(dcba, hgfe, 8), _mm_blend_epi16(hgfe, dcba, 0xF0), {}};
}

void storeLane(const Lane& lane, Sha256State& state) {
    // Back to {A, B, C, D} and {E, F, G, H}, from {A, B, E, F} and {G, H, C, D}.
    const __m128i abThenEf = _mm_shuffle_epi32(lane.abef, 0x1B);
    const __m128i ghThenCd = _mm_shuffle_epi32(lane.cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state.data()), _mm_blend_epi16(abThenEf, ghThenCd, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state.data() + 4), _mm_alignr_epi8(ghThenCd, abThenEf, 8));
}

// The four rounds of one group of message words (0 to 15) of the block at bytes.
inline __attribute__((always_inline)) void runGroup(Lane& lane, const std::uint8_t* bytes, int group) {
    __m128i& current = lane.words[group % 4];
    if (group < 4) {
        current = messageWords(bytes + 16 * group);
    } else {
        const __m128i& previous = lane.words[(group + 3) % 4];
        const __m128i sevenBack = _mm_alignr_epi8(previous, lane.words[(group + 2) % 4], 4);
        current = _mm_sha256msg2_epu32(
            _mm_add_epi32(_mm_sha256msg1_epu32(current, lane.words[(group + 1) % 4]), sevenBack), previous);
    }
    const __m128i scheduled = _mm_add_epi32(current, roundConstants(group));
    // Two rounds leave the old {A, B, E, F} as the new {C, D, G, H}.
    lane.cdgh = _mm_sha256rnds2_epu32(lane.cdgh, lane.abef, scheduled);
    lane.abef = _mm_sha256rnds2_epu32(lane.abef, lane.cdgh, _mm_shuffle_epi32(scheduled, 0x0E));
}

template <int kLanes>
void compressSideBySide(Sha256State* const (&states)[kLanes], const std::uint8_t* const (&blocks)[kLanes],
                        std::size_t blockCount) {
    Lane lanes[kLanes];
    for (int i = 0; i < kLanes; ++i) lanes[i] = laneFrom(*states[i]);
    for (std::size_t block = 0; block < blockCount; ++block) {
        Lane before[kLanes];
        for (int i = 0; i < kLanes; ++i) before[i] = lanes[i];
            // Unrolled, the groups of words stay in registers.
#pragma GCC unroll 16
        for (int group = 0; group < 16; ++group) {
            for (int i = 0; i < kLanes; ++i) runGroup(lanes[i], blocks[i] + block * kSha256BlockSize, group);
        }
        for (int i = 0; i < kLanes; ++i) {
            lanes[i].abef = _mm_add_epi32(lanes[i].abef, before[i].abef);
            lanes[i].cdgh = _mm_add_epi32(lanes[i].cdgh, before[i].cdgh);
        }
    }
    for (int i = 0; i < kLanes; ++i) storeLane(lanes[i], *states[i]);
}

void compressBlocksWithShaInstructions(Sha256State& state, const std::uint8_t* blocks, std::size_t blockCount) {
    compressSideBySide<1>({&state}, {blocks}, blockCount);
}

void compressTwoWithShaInstructions(Sha256State& first, const std::uint8_t* firstBlocks, Sha256State& second,
                                    const std::uint8_t* secondBlocks, std::size_t blockCount) {
    compressSideBySide<2>({&first, &second}, {firstBlocks, secondBlocks}, blockCount);
}

}  // namespace

const Sha256Kernel& shaInstructionSha256Kernel() {
    static const Sha256Kernel kernel{"SHA instructions", compressBlocksWithShaInstructions,
                                     compressTwoWithShaInstructions};
    return kernel;
}

}  // namespace kestravon
