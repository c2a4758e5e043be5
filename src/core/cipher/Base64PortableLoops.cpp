#include "cipher/Base64PortableLoops.h"

#include <algorithm>

namespace kestravon::base64_portable {
namespace {

// Shared by 16-bit units and ANSI bytes: the removals look at the whole character code.
template <typename Character>
KeptCharacters keepCharacters(const Character* characters, std::size_t count, std::uint8_t* kept) {
    std::size_t i = 0;
    std::size_t k = 0;
    while (i < count) {
        const Character c = characters[i];
        if (c == kBase64Padding) {
            ++i;
            continue;
        }
        if (c == kCarriageReturn) {
            // Only the next character tells whether this CR belongs to a break, so it stays
            // unconsumed: "AB" CR LF "C=" CR gives 6 consumed and 3 kept.
            if (i + 1 == count) break;
            if (characters[i + 1] == kLineFeed) {
                i += 2;
                continue;
            }
        }
        // Narrowing comes after the comparisons: the unit 0x013D is not taken for "=", although
        // its low byte is stored as 0x3D.
        kept[k++] = static_cast<std::uint8_t>(c);
        ++i;
    }
    return {i, k};
}

}  // namespace

template <typename Character>
void encodeLines(const std::uint8_t* bytes, std::size_t lineCount, Character* text,
                 const Base64AlphabetTable& alphabet) {
    std::uint8_t line[kBase64LineLength];
    for (std::size_t l = 0; l < lineCount; ++l, bytes += kBase64BytesPerLine, text += kBase64LineLength + 2) {
        text[0] = static_cast<Character>(kCarriageReturn);
        text[1] = static_cast<Character>(kLineFeed);
        encodeGroups(bytes, kBase64LineLength / 4, line, alphabet);
        std::copy_n(line, kBase64LineLength, text + 2);
    }
}

template void encodeLines(const std::uint8_t*, std::size_t, std::uint8_t*, const Base64AlphabetTable&);
template void encodeLines(const std::uint8_t*, std::size_t, char16_t*, const Base64AlphabetTable&);

void encodeGroups(const std::uint8_t* bytes, std::size_t groupCount, std::uint8_t* text,
                  const Base64AlphabetTable& alphabet) {
    for (std::size_t g = 0; g < groupCount; ++g, bytes += 3, text += 4) {
        const unsigned b0 = bytes[0];
        const unsigned b1 = bytes[1];
        const unsigned b2 = bytes[2];
        // The bytes 77, 97, 110 give the indices 19, 22, 5, 46; the shifts and masks keep each
        // index below 64, the size of the table.
        text[0] = alphabet[b0 >> 2];
        text[1] = alphabet[((b0 & 3) << 4) | (b1 >> 4)];
        text[2] = alphabet[((b1 & 15) << 2) | (b2 >> 6)];
        text[3] = alphabet[b2 & 63];
    }
}

void decodeGroups(const std::uint8_t* text, std::size_t groupCount, std::uint8_t* bytes,
                  const Base64ValueTable& values) {
    for (std::size_t g = 0; g < groupCount; ++g, text += 4, bytes += 3) {
        const unsigned c0 = values[text[0]];
        const unsigned c1 = values[text[1]];
        const unsigned c2 = values[text[2]];
        const unsigned c3 = values[text[3]];
        // The reverse of encodeGroups: 19, 22, 5, 46 give 77, 97, 110 again. c3 goes in unmasked,
        // so the table's values must stay below 64.
        bytes[0] = static_cast<std::uint8_t>((c0 << 2) | (c1 >> 4));
        bytes[1] = static_cast<std::uint8_t>(((c1 & 15) << 4) | (c2 >> 2));
        bytes[2] = static_cast<std::uint8_t>(((c2 & 3) << 6) | c3);
    }
}

KeptCharacters keepUnits(const char16_t* units, std::size_t count, std::uint8_t* kept) {
    return keepCharacters(units, count, kept);
}

KeptCharacters keepBytes(const std::uint8_t* bytes, std::size_t count, std::uint8_t* kept) {
    return keepCharacters(bytes, count, kept);
}

}  // namespace kestravon::base64_portable
