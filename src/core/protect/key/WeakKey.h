#pragma once
// A key string whose units mostly lack a byte of their own in code page 1251 derives RC4 key bytes that
// are nearly all "?" (or a few best-fit letters), and so a key that is easy to guess.
#include <cstddef>
#include <string_view>

namespace kestravon {

// Below this many units with a byte of their own, a key counts as weak.
inline constexpr std::size_t kStrongKeyOwnByteUnits = 20;

// Counts the units with a byte of their own among those that take part in the key schedule (the first 256).
std::size_t ownByteUnitCount(std::u16string_view keyString);

bool isWeakKeyString(std::u16string_view keyString);

}  // namespace kestravon
