#include "protect/key/MissingKey.h"

#include <string>

#include "protect/key/HexKeyToString.h"

namespace kestravon {

bool givesNoKey(std::u16string_view keyText) { return keyStringLength(keyText.size()) == 0; }

MissingKeyError::MissingKeyError(std::size_t keyTextLength)
    : HeadCommandError(Kind::MissingKey, DatabaseState::Unchanged,
                       "a key text of " + std::to_string(keyTextLength) + " units gives no key"),
      keyTextLength_(keyTextLength) {}

}  // namespace kestravon
