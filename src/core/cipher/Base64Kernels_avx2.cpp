// The Base64 inner loops with 256-bit vectors; this file alone is compiled for AVX2 and is only
// called after the processor has been found to offer it.
#include <immintrin.h>

#include <array>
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
    in = _mm256_shuffle_epi8(in, _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10, 1, 0, 2, 1, 4, 3,
                                                  5, 4, 7, 6, 8, 7, 10, 9, 11, 10));
    const __m256i firstAndThird =
        _mm256_mulhi_epu16(_mm256_and_si256(in, _mm256_set1_epi32(0x0fc0fc00)), _mm256_set1_epi32(0x04000040));
    const __m256i secondAndFourth =
        _mm256_mullo_epi16(_mm256_and_si256(in, _mm256_set1_epi32(0x003f03f0)), _mm256_set1_epi32(0x01000010));
    const __m256i values = _mm256_or_si256(firstAndThird, secondAndFourth);

    // Value ranges to the offset that turns them into their character: 0-25 'A', 26-51 'a',
    // 52-61 '0', 62 '+', 63 '/'.
    __m256i range = _mm256_subs_epu8(values, _mm256_set1_epi8(51));
    const __m256i upperCase = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), values);
    range = _mm256_or_si256(range, _mm256_and_si256(upperCase, _mm256_set1_epi8(13)));
    const __m256i offsets = _mm256_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                                             '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0,
                                             'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                                             '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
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

inline void store(std::uint8_t* text, __m256i characters) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(text), characters);
}

inline void store(char16_t* text, __m256i characters) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(text), _mm256_cvtepu8_epi16(_mm256_castsi256_si128(characters)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(text + 16),
                        _mm256_cvtepu8_epi16(_mm256_extracti128_si256(characters, 1)));
}

// Long texts move to and from main memory faster when the processor is told some lines ahead
// which memory comes next than when it is left to guess; the distances are what measured best here.
// Asking past the end of a buffer is harmless.
template <std::size_t LinesAhead, int Intent, typename Character>
inline void prefetchLineAhead(const Character* line, std::size_t lineLength) {
    const char* const ahead = reinterpret_cast<const char*>(line + LinesAhead * lineLength);
    for (std::size_t offset = 0; offset < lineLength * sizeof(Character); offset += 64) {
        __builtin_prefetch(ahead + offset, Intent);
    }
}

template <typename Character>
inline void prefetchForReading(const Character* line, std::size_t lineLength) {
    prefetchLineAhead<32, 0>(line, lineLength);
}

template <typename Character>
inline void prefetchForWriting(const Character* line, std::size_t lineLength) {
    prefetchLineAhead<64, 1>(line, lineLength);
}

// A line of 57 bytes is three steps at bytes 0, 24 and 33, the last one overlapping the second, so
// that its 76 characters come out without a narrower tail. The third step reads 4 bytes past the
// line; for the last line those bytes come from a copy.
template <typename Character>
void encodeLines(const std::uint8_t* bytes, std::size_t lineCount, Character* text, const Base64AlphabetTable&) {
    for (std::size_t l = 0; l < lineCount; ++l, bytes += kBase64BytesPerLine, text += kBase64LineLength + 2) {
        prefetchForWriting(text, kBase64CharactersPerBrokenLine);
        text[0] = static_cast<Character>(kCarriageReturn);
        text[1] = static_cast<Character>(kLineFeed);
        store(text + 2, encodeStep(bytes));
        store(text + 2 + 32, encodeStep(bytes + 24));
        if (l + 1 < lineCount) {
            store(text + 2 + 44, encodeStep(bytes + 33));
        } else {
            std::uint8_t tail[32] = {};
            std::memcpy(tail, bytes + 33, 24);
            store(text + 2 + 44, encodeStep(tail));
        }
    }
}

// Whether all 32 characters are in the standard alphabet; if so, their 6-bit values.
inline bool standardValues(__m256i text, __m256i& values) {
    const __m256i lowNibbleClasses = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13,
                                                      0x1A, 0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11,
                                                      0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i highNibbleClasses = _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10,
                                                       0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08,
                                                       0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    const __m256i offsetsByHighNibble = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                         16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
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
    const __m256i packedInLanes =
        _mm256_shuffle_epi8(groups, _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6,
                                                     5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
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

// For each pattern of eight bits, the positions of its set bits in order: the shuffle that packs
// the kept bytes of eight to the front.
constexpr auto kPackingShuffles = [] {
    std::array<std::uint64_t, 256> shuffles{};
    for (unsigned keep = 0; keep < 256; ++keep) {
        std::uint64_t shuffle = 0x8080808080808080;
        unsigned k = 0;
        for (unsigned position = 0; position < 8; ++position) {
            if ((keep & (1u << position)) == 0) continue;
            shuffle &= ~(std::uint64_t{0xFF} << (8 * k));
            shuffle |= std::uint64_t{position} << (8 * k);
            ++k;
        }
        shuffles[keep] = shuffle;
    }
    return shuffles;
}();

// Writes the bytes of the 16 whose bits are set in keep, in order; writes 16 bytes in all.
inline std::uint8_t* packKept(__m128i bytes, unsigned keep, std::uint8_t* out) {
    if (keep == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
        return out + 16;
    }
    const unsigned low = keep & 0xFF;
    const unsigned high = keep >> 8;
    const __m128i shuffle = _mm_set_epi64x(static_cast<long long>(kPackingShuffles[high] + 0x0808080808080808),
                                           static_cast<long long>(kPackingShuffles[low]));
    const __m128i packed = _mm_shuffle_epi8(bytes, shuffle);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
    out += __builtin_popcount(low);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpackhi_epi64(packed, packed));
    return out + __builtin_popcount(high);
}

// Which of 32 characters go: every "=", and every CR whose next character is a LF together with
// that LF. The LF of a pair may be the first character of the next 32; pairCarry takes it there.
inline std::uint32_t charactersToDrop(std::uint32_t carriageReturns, std::uint32_t lineFeeds, bool lineFeedNext,
                                      std::uint32_t paddings, std::uint32_t& pairCarry) {
    const std::uint64_t followingLineFeeds = (std::uint64_t{lineFeeds} | (std::uint64_t{lineFeedNext} << 32)) >> 1;
    const std::uint64_t pairs = carriageReturns & followingLineFeeds;
    const auto drop = static_cast<std::uint32_t>(paddings | pairs | (pairs << 1)) | pairCarry;
    pairCarry = static_cast<std::uint32_t>(pairs >> 31);
    return drop;
}

inline std::uint32_t byteMask(__m256i matches) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(matches)); }

// 32 characters as bytes, and their codes for recognising CR, LF and "=".
struct LoadedCharacters {
    __m256i bytes;
    __m256i codes;
};

inline LoadedCharacters loadCharacters(const std::uint8_t* at) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return {bytes, bytes};
}

inline LoadedCharacters loadCharacters(const char16_t* at) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 16));
    // Packing works within 128-bit lanes; the permutation puts the 32 results back in order.
    auto pack = [](__m256i a, __m256i b) { return _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8); };
    const __m256i lowByte = _mm256_set1_epi16(0xFF);
    // Saturated, a unit above 255 becomes 255 and no longer looks like CR, LF or "=".
    return {pack(_mm256_and_si256(first, lowByte), _mm256_and_si256(second, lowByte)), pack(first, second)};
}

// Steps of 32 characters, as long as a step's last CR can see the character after it; the rest is
// left to the portable loop. Steps without CR or "=" are copied whole.
template <typename Character>
KeptCharacters keepInSteps(const Character* characters, std::size_t count, std::uint8_t* kept) {
    const __m256i carriageReturn = _mm256_set1_epi8(static_cast<char>(kCarriageReturn));
    const __m256i lineFeed = _mm256_set1_epi8(static_cast<char>(kLineFeed));
    const __m256i padding = _mm256_set1_epi8(static_cast<char>(kBase64Padding));
    std::size_t i = 0;
    std::uint8_t* out = kept;
    std::uint32_t pairCarry = 0;
    for (; count - i >= 33; i += 32) {
        const LoadedCharacters loaded = loadCharacters(characters + i);
        const __m256i carriageReturns = _mm256_cmpeq_epi8(loaded.codes, carriageReturn);
        const __m256i paddings = _mm256_cmpeq_epi8(loaded.codes, padding);
        const __m256i specials = _mm256_or_si256(carriageReturns, paddings);
        if (pairCarry == 0 && _mm256_testz_si256(specials, specials)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), loaded.bytes);
            out += 32;
            continue;
        }
        const std::uint32_t drop =
            charactersToDrop(byteMask(carriageReturns), byteMask(_mm256_cmpeq_epi8(loaded.codes, lineFeed)),
                             characters[i + 32] == kLineFeed, byteMask(paddings), pairCarry);
        out = packKept(_mm256_castsi256_si128(loaded.bytes), ~drop & 0xFFFF, out);
        out = packKept(_mm256_extracti128_si256(loaded.bytes, 1), ~drop >> 16, out);
    }
    i += pairCarry;  // the LF of a pair that the last step's CR began
    const KeptCharacters rest = base64_portable::keepBytesOrUnits(characters + i, count - i, out);
    return {i + rest.consumed, static_cast<std::size_t>(out - kept) + rest.kept};
}

KeptCharacters keepUnits(const char16_t* units, std::size_t count, std::uint8_t* kept) {
    return keepInSteps(units, count, kept);
}

KeptCharacters keepBytes(const std::uint8_t* bytes, std::size_t count, std::uint8_t* kept) {
    return keepInSteps(bytes, count, kept);
}

// A line is decoded in three steps at characters 0, 32 and 44, the last one overlapping the second,
// as the encoder writes it.
template <typename Character>
std::size_t decodeLines(const Character* characters, std::size_t count, std::uint8_t* bytes) {
    std::size_t lines = 0;
    for (; count >= kBase64CharactersPerBrokenLine; ++lines, count -= kBase64CharactersPerBrokenLine) {
        const Character* const line = characters + lines * kBase64CharactersPerBrokenLine;
        prefetchForReading(line, kBase64CharactersPerBrokenLine);
        if (line[kBase64LineLength] != kCarriageReturn || line[kBase64LineLength + 1] != kLineFeed) break;
        __m256i first;
        __m256i second;
        __m256i third;
        if (!standardValues(loadCharacters(line).codes, first) ||
            !standardValues(loadCharacters(line + 32).codes, second) ||
            !standardValues(loadCharacters(line + 44).codes, third)) {
            break;
        }
        std::uint8_t* const out = bytes + lines * kBase64BytesPerLine;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), packValues(first));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 24), packValues(second));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 33), packValues(third));
    }
    return lines;
}

}  // namespace

const Base64Kernels& avx2Base64Kernels() {
    static const Base64Kernels kernels{
        "avx2",    encodeGroups, encodeLines<std::uint8_t>, encodeLines<char16_t>,    decodeGroups,
        keepUnits, keepBytes,    decodeLines<char16_t>,     decodeLines<std::uint8_t>};
    return kernels;
}

}  // namespace kestravon
