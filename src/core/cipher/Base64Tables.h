#pragma once
#include <array>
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

}  // namespace kestravon
