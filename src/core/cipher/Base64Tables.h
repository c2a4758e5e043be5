#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace kestravon {

// The character code of each 6-bit value.
using Base64AlphabetTable = std::array<std::uint8_t, 64>;
// The 6-bit value of each 8-bit character; 0 for characters outside the alphabet.
using Base64ValueTable = std::array<std::uint8_t, 256>;

// Text is cut into lines of this many characters, joined by CR LF.
inline constexpr std::size_t kBase64LineLength = 76;
inline constexpr char16_t kBase64Padding = u'=';
inline constexpr char16_t kCarriageReturn = u'\r';
inline constexpr char16_t kLineFeed = u'\n';

// The standard alphabet of RFC 4648 ("A" to "Z", "a" to "z", "0" to "9", "+", "/"), and the value of each
// of its characters.
const Base64AlphabetTable& standardBase64Alphabet();
const Base64ValueTable& standardBase64Values();

}  // namespace kestravon
