#include "protect/key/HexKeyToString.h"

#include <algorithm>
#include <cstdint>

#include "platform/SecretMemory.h"

namespace kestravon {
namespace {

std::optional<unsigned> hexDigitValue(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') return unit - u'0';
    if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
    if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
    return std::nullopt;
}

// The key byte written by the piece of at most two units that starts at index start.
std::uint8_t keyByteAt(std::u16string_view text, std::size_t start) {
    const std::u16string_view piece = text.substr(std::min(start, text.size()), 2);
    if (piece.empty()) throw KeyTextError(start + 1, std::nullopt, text.size());
    unsigned value = 0;
    for (std::size_t k = 0; k < piece.size(); ++k) {
        const auto digit = hexDigitValue(piece[k]);
        if (!digit) throw KeyTextError(start + k + 1, piece[k], text.size());
        value = value * 16 + *digit;
    }
    return static_cast<std::uint8_t>(value);
}

std::string describeKeyTextError(std::size_t position, std::optional<char16_t> badUnit) {
    if (!badUnit) return "key text ends before the key byte at position " + std::to_string(position);
    return "key text has a character that is not a hexadecimal digit at position " + std::to_string(position);
}

}  // namespace

KeyTextError::KeyTextError(std::size_t position, std::optional<char16_t> badUnit, std::size_t textLength)
    : HeadCommandError(Kind::KeyText, DatabaseState::Unchanged, describeKeyTextError(position, badUnit)),
      position_(position),
      badUnit_(badUnit),
      textLength_(textLength) {}

// n / 4 rounded to the nearest integer, a half going to the even neighbour.
std::size_t keyStringLength(std::size_t textLength) {
    const std::size_t quotient = textLength / 4;
    switch (textLength % 4) {
        case 0:
        case 1: return quotient;
        case 2: return quotient % 2 == 0 ? quotient : quotient + 1;
        default: return quotient + 1;
    }
}

std::u16string HexKeyToString(std::u16string_view text) {
    const std::size_t length = keyStringLength(text.size());
    std::u16string keyString(length, u'\0');
    try {
        for (std::size_t k = 0; k < length; ++k) {
            const unsigned low = keyByteAt(text, 4 * k);
            const unsigned high = keyByteAt(text, 4 * k + 2);
            keyString[k] = static_cast<char16_t>(low | (high << 8));
        }
    } catch (...) {
        // What was converted before the failure is part of a key.
        wipeText(keyString);
        throw;
    }
    return keyString;
}

}  // namespace kestravon
