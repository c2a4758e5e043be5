/*
 * Refuses a key text that would convert to zero units, judging by its length alone: three
 * characters that are not digits pass here and fail only when they are converted.
 */
#include "protect/MissingKey.h"

#include <string>

#include "protect/HexKeyToString.h"

namespace kestravon {

bool givesNoKey(std::u16string_view keyText) { return keyStringLength(keyText.size()) == 0; }

MissingKeyError::MissingKeyError(std::size_t keyTextLength)
    : std::runtime_error("a key text of " + std::to_string(keyTextLength) + " units gives no key"),
      keyTextLength_(keyTextLength) {}

void requireKey(std::u16string_view keyText) {
    if (givesNoKey(keyText)) throw MissingKeyError(keyText.size());
}

}  // namespace kestravon
