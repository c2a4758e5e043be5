#include "protect/ProtectedHead.h"

#include <stdexcept>

#include "cipher/clsRC4.h"
#include "protect/HexKeyToString.h"

namespace kestravon {

void cipherHead(ProtectedHead& head, std::u16string_view keyText, HeadDirection direction) {
    if (direction == HeadDirection::Rekey) throw std::invalid_argument("re-keying a head takes two keys");
    const std::u16string keyString = HexKeyToString(keyText);
    clsRC4 cipher;  // a fresh object, so no key state outlives the command
    if (direction == HeadDirection::Protect) {
        cipher.EncryptByte(head, keyString);
    } else {
        cipher.DecryptByte(head, keyString);
    }
}

}  // namespace kestravon
