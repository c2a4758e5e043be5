#pragma once
// The key text as a caller hands it over, turned into the 16-bit units that the key derivation counts.
//
// The derivation reports a bad character by its position in units. Every character before it is a
// hexadecimal digit, one byte in UTF-8 and one unit in UTF-16, so that position is also the one in the
// caller's own text whichever form it came in.
#include <cstddef>
#include <string>
#include <string_view>

#include "Refusal.h"
#include "platform/SecretMemory.h"

namespace kestravon::lib {

// Refuses a null text and a UTF-8 text that is not well formed (with the position of the bad byte).
std::u16string keyTextFromUtf8(const char* text, std::size_t length);
std::u16string keyTextFromUtf16(const unsigned short* text, std::size_t length);

// One of the two key texts of a re-keying, read by readKeyText (one of the above), which a refusal of its
// form names as the old or the new one (key: KESTRAVON_OLD_KEY or KESTRAVON_NEW_KEY).
template <class KeyText>
SecretText oneOfTwoKeyTexts(int key, KeyText readKeyText) {
    try {
        return SecretText(readKeyText());
    } catch (const Refusal& refusal) {
        throw refusal.about(key);
    }
}

}  // namespace kestravon::lib
