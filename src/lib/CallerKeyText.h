#pragma once
// The key text as a caller hands it over, turned into the 16-bit units that the key derivation counts.
//
// The derivation reports a bad character by its position in units. Every character before it is a
// hexadecimal digit, one byte in UTF-8 and one unit in UTF-16, so that position is also the one in the
// caller's own text whichever form it came in.
#include <cstddef>
#include <string>
#include <string_view>

namespace kestravon::lib {

// Refuses a null text and a UTF-8 text that is not well formed (with the position of the bad byte).
std::u16string keyTextFromUtf8(const char* text, std::size_t length);
std::u16string keyTextFromUtf16(const unsigned short* text, std::size_t length);

}  // namespace kestravon::lib
