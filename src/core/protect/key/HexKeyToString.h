#pragma once
// Turns the key text that the user keeps (hexadecimal digits, two per key byte) into the key string
// that clsRC4 takes: each 16-bit unit holds two key bytes, the lower-numbered byte in its low half.
//
// m = n / 4 rounded half to even, n being the text's length in units; the first 4m units are read in
// pieces of at most two units, so the text's tail may be ignored or may leave a last byte short.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "protect/HeadCommandError.h"

namespace kestravon {

// A key text with a piece that is not one or two hexadecimal digits. It never yields a key, so a command
// refuses it before it changes anything.
class KeyTextError : public HeadCommandError {
public:
    // position counts units from 1; badUnit is empty when the text ended before the piece.
    KeyTextError(std::size_t position, std::optional<char16_t> badUnit, std::size_t textLength);

    std::size_t position() const { return position_; }
    std::optional<char16_t> badUnit() const { return badUnit_; }
    std::size_t textLength() const { return textLength_; }

private:
    std::size_t position_;
    std::optional<char16_t> badUnit_;
    std::size_t textLength_;
};

std::u16string HexKeyToString(std::u16string_view text);

// The number of units of the key string that a key text of this many units gives (m above).
std::size_t keyStringLength(std::size_t textLength);

}  // namespace kestravon
