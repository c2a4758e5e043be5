#pragma once
// Making a new key: 256 key-string units drawn at random, shown to the user as key text of 1,024
// uppercase hexadecimal digits (for each unit its low byte, then its high byte).
//
// Every unit is drawn uniformly from the 112 units that code page 1251 maps to a byte of its own and
// whose two bytes are both non-zero. Such a key text reads back through HexKeyToString to the very same
// units, no two-digit group of it is "00", and the RC4 key bytes derived from it are 256 bytes taken
// uniformly from 112 different values, never a '?' replacement.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/RandomSource.h"

namespace kestravon {

inline constexpr std::size_t kGeneratedKeyUnits = 256;
inline constexpr std::size_t kGeneratedKeyTextLength = 4 * kGeneratedKeyUnits;

// The units a generated key is made of, in the order in which random bytes select them.
extern const std::array<char16_t, 112> kKeyUnits;

// The unit that a random byte selects, or nothing when the byte is rejected: the bytes 0 to 223
// select every unit exactly twice, and the 32 bytes above are drawn again, so that no unit is more
// likely than another.
std::optional<char16_t> keyUnitForByte(std::uint8_t randomByte);

// 256 units, each from a fresh draw.
std::u16string GenerateKeyString(RandomSource& random);

// The key text that HexKeyToString turns back into the key string.
std::u16string KeyTextOf(std::u16string_view keyString);

std::u16string GenerateKeyText(RandomSource& random);

}  // namespace kestravon
