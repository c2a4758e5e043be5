// The Base64 inner loops with 256-bit vectors; this file alone is compiled for AVX2 and is only
// called after the processor has been found to offer it.
#include <immintrin.h>

#include <cstring>

#include "cipher/Base64Avx2.h"
#include "cipher/Base64PortableLoops.h"

namespace kestravon {
namespace {

// 24 bytes into 32 characters of the standard alphabet. Reads 28 bytes.
inline __m256i encodeStep(const std::uint8_t* bytes) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 12));
    __m256i in = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    // Each 32-bit word gets the bytes b1 b0 b2 b1 of one group, ready to cut into 6-bit values.
    in = _mm256_shuffle_epi8(in, _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10,
                                                  1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10));
    const __m256i firstAndThird = _mm256_mulhi_epu16(_mm256_and_si256(in, _mm256_set1_epi32(0x0fc0fc00)),
                                                     _mm256_set1_epi32(0x04000040));
    const __m256i secondAndFourth = _mm256_mullo_epi16(_mm256_and_si256(in, _mm256_set1_epi32(0x003f03f0)),
                                                       _mm256_set1_epi32(0x01000010));
    const __m256i values = _mm256_or_si256(firstAndThird, secondAndFourth);

    // Value ranges to the offset that turns them into their character: 0-25 'A', 26-51 'a',
    // 52-61 '0', 62 '+', 63 '/'.
    __m256i range = _mm256_subs_epu8(values, _mm256_set1_epi8(51));
    const __m256i upperCase = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), values);
    range = _mm256_or_si256(range, _mm256_and_si256(upperCase, _mm256_set1_epi8(13)));
    const __m256i offsets = _mm256_setr_epi8(
        'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
        '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0, 'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
        '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    return _mm256_add_epi8(_mm256_shuffle_epi8(offsets, range), values);
}

void encodeGroups(const std::uint8_t* bytes, std::size_t groupCount, std::uint8_t* text,
                  const Base64AlphabetTable& alphabet) {
    std::size_t done = 0;
    while (groupCount - done >= 10) {  // 30 bytes or more: the step may read its 28
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(text + 4 * done), encodeStep(bytes + 3 * done));
        done += 8;
    }
    base64_portable::encodeGroups(bytes + 3 * done, groupCount - done, text + 4 * done, alphabet);
}

// Whether all 32 characters are in the standard alphabet; if so, their 6-bit values.
inline bool standardValues(__m256i text, __m256i& values) {
    const __m256i lowNibbleClasses = _mm256_setr_epi8(
        0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A,
        0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i highNibbleClasses = _mm256_setr_epi8(
        0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
        0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    const __m256i offsetsByHighNibble = _mm256_setr_epi8(
        0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i slash = _mm256_set1_epi8(0x2F);  // also a nibble mask that keeps bit 7 clear

    const __m256i highNibbles = _mm256_and_si256(_mm256_srli_epi32(text, 4), slash);
    const __m256i lowNibbles = _mm256_and_si256(text, slash);
    const __m256i high = _mm256_shuffle_epi8(highNibbleClasses, highNibbles);
    const __m256i low = _mm256_shuffle_epi8(lowNibbleClasses, lowNibbles);
    if (!_mm256_testz_si256(low, high)) return false;

    // '/' shares its high nibble with '+' but needs its own offset.
    const __m256i isSlash = _mm256_cmpeq_epi8(text, slash);
    values = _mm256_add_epi8(text, _mm256_shuffle_epi8(offsetsByHighNibble, _mm256_add_epi8(isSlash, highNibbles)));
    return true;
}

// 32 values of 6 bits into 24 bytes, followed by 8 zero bytes.
inline __m256i packValues(__m256i values) {
    const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi32(0x01400140));
    const __m256i groups = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
    const __m256i packedInLanes = _mm256_shuffle_epi8(
        groups, _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1,
                                 2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
    return _mm256_permutevar8x32_epi32(packedInLanes, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
}

void decodeGroups(const std::uint8_t* text, std::size_t groupCount, std::uint8_t* bytes,
                  const Base64ValueTable& values) {
    std::size_t done = 0;
    for (; groupCount - done >= 8; done += 8) {
        const __m256i characters = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + 4 * done));
        __m256i standard;
        if (standardValues(characters, standard)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + 3 * done), packValues(standard));
        } else {
            base64_portable::decodeGroups(text + 4 * done, 8, bytes + 3 * done, values);
        }
    }
    base64_portable::decodeGroups(text + 4 * done, groupCount - done, bytes + 3 * done, values);
}

// One step of keeping: 32 characters already narrowed to bytes, and the mask of those that are
// "=" or CR. Runs between them are copied whole; returns how many characters the step consumed
// (33 when its last CR took the LF after it).
template <typename Character>
std::size_t keepStep(const Character* characters, __m256i narrowed, std::uint32_t specials,
                     std::uint8_t* kept, std::size_t& k) {
    if (specials == 0) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(kept + k), narrowed);
        k += 32;
        return 32;
    }
    alignas(32) std::uint8_t block[64];
    _mm256_store_si256(reinterpret_cast<__m256i*>(block), narrowed);
    std::size_t start = 0;
    while (specials != 0) {
        const std::size_t p = static_cast<std::size_t>(__builtin_ctz(specials));
        specials &= specials - 1;
        std::memcpy(kept + k, block + start, 32);
        k += p - start;
        if (characters[p] == kBase64Padding) {
            start = p + 1;
        } else if (characters[p + 1] == kLineFeed) {
            start = p + 2;
        } else {
            start = p;  // a lone CR stays and goes with the next run
        }
    }
    if (start < 32) {
        std::memcpy(kept + k, block + start, 32);
        k += 32 - start;
        return 32;
    }
    return start;
}

KeptCharacters keepUnits(const char16_t* units, std::size_t count, std::uint8_t* kept) {
    const __m256i padding = _mm256_set1_epi16(static_cast<short>(kBase64Padding));
    const __m256i carriageReturn = _mm256_set1_epi16(static_cast<short>(kCarriageReturn));
    const __m256i lowByte = _mm256_set1_epi16(0xFF);
    std::size_t i = 0;
    std::size_t k = 0;
    while (count - i >= 33) {  // a CR at the step's end still sees the character after it
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units + i));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units + i + 16));
        const __m256i firstSpecials =
            _mm256_or_si256(_mm256_cmpeq_epi16(first, padding), _mm256_cmpeq_epi16(first, carriageReturn));
        const __m256i secondSpecials =
            _mm256_or_si256(_mm256_cmpeq_epi16(second, padding), _mm256_cmpeq_epi16(second, carriageReturn));
        // Packing works within 128-bit lanes; the permutation puts the 32 results back in order.
        const __m256i narrowed = _mm256_permute4x64_epi64(
            _mm256_packus_epi16(_mm256_and_si256(first, lowByte), _mm256_and_si256(second, lowByte)), 0xD8);
        const auto specials = static_cast<std::uint32_t>(_mm256_movemask_epi8(
            _mm256_permute4x64_epi64(_mm256_packs_epi16(firstSpecials, secondSpecials), 0xD8)));
        i += keepStep(units + i, narrowed, specials, kept, k);
    }
    const KeptCharacters rest = base64_portable::keepUnits(units + i, count - i, kept + k);
    return {i + rest.consumed, k + rest.kept};
}

KeptCharacters keepBytes(const std::uint8_t* bytes, std::size_t count, std::uint8_t* kept) {
    const __m256i padding = _mm256_set1_epi8(static_cast<char>(kBase64Padding));
    const __m256i carriageReturn = _mm256_set1_epi8(static_cast<char>(kCarriageReturn));
    std::size_t i = 0;
    std::size_t k = 0;
    while (count - i >= 33) {
        const __m256i characters = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        const auto specials = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(
            _mm256_cmpeq_epi8(characters, padding), _mm256_cmpeq_epi8(characters, carriageReturn))));
        i += keepStep(bytes + i, characters, specials, kept, k);
    }
    const KeptCharacters rest = base64_portable::keepBytes(bytes + i, count - i, kept + k);
    return {i + rest.consumed, k + rest.kept};
}

}  // namespace

const Base64Kernels& avx2Base64Kernels() {
    static const Base64Kernels kernels{"avx2", encodeGroups, decodeGroups, keepUnits, keepBytes};
    return kernels;
}

}  // namespace kestravon
