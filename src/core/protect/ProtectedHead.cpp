#include "protect/ProtectedHead.h"

#include <stdexcept>

#include "cipher/clsRC4.h"
#include "protect/key/DerivedKey.h"

namespace kestravon {

void cipherHead(ProtectedHead& head, const DerivedKey& key, HeadDirection direction) {
    if (direction == HeadDirection::Rekey) throw std::invalid_argument("re-keying a head takes two keys");
    clsRC4 cipher;
    if (direction == HeadDirection::Protect) {
        cipher.EncryptByte(head, key.keyString());
    } else {
        cipher.DecryptByte(head, key.keyString());
    }
}

}  // namespace kestravon
