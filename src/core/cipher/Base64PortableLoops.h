#pragma once
// The portable inner loops of the Base64 codec, also used by the vector forms for what their wide
// steps leave over. Contracts as in Base64Kernels.h.
#include "cipher/Base64Kernels.h"

namespace kestravon::base64_portable {

void encodeGroups(const std::uint8_t* bytes, std::size_t groupCount, std::uint8_t* text,
                  const Base64AlphabetTable& alphabet);
// For std::uint8_t and char16_t text.
template <typename Character>
void encodeLines(const std::uint8_t* bytes, std::size_t lineCount, Character* text,
                 const Base64AlphabetTable& alphabet);
void decodeGroups(const std::uint8_t* text, std::size_t groupCount, std::uint8_t* bytes,
                  const Base64ValueTable& values);
KeptCharacters keepUnits(const char16_t* units, std::size_t count, std::uint8_t* kept);
KeptCharacters keepBytes(const std::uint8_t* bytes, std::size_t count, std::uint8_t* kept);

// Leaves all lines to the general path.
template <typename Character>
std::size_t decodeNoLines(const Character*, std::size_t, std::uint8_t*) {
    return 0;
}

inline KeptCharacters keepBytesOrUnits(const char16_t* units, std::size_t count, std::uint8_t* kept) {
    return keepUnits(units, count, kept);
}
inline KeptCharacters keepBytesOrUnits(const std::uint8_t* bytes, std::size_t count, std::uint8_t* kept) {
    return keepBytes(bytes, count, kept);
}

}  // namespace kestravon::base64_portable
