#pragma once
// The program's one ANSI conversion: code page 1251 exactly as the Windows conversions apply it,
// best fit included. Every 16-bit unit gives exactly one byte (surrogates and unknown units give '?'),
// and every byte gives exactly one unit, so lengths never change in either direction.
#include <cstdint>
#include <string>
#include <string_view>

namespace kestravon::cp1251 {

std::uint8_t toByte(char16_t unit);
char16_t toUnit(std::uint8_t byte);

// Whether the unit has a byte of its own, as opposed to a best-fit or '?' replacement.
bool hasOwnByte(char16_t unit);

std::string toBytes(std::u16string_view text);
std::u16string toText(std::string_view bytes);

}  // namespace kestravon::cp1251
