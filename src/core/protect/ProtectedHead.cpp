#include "protect/ProtectedHead.h"

#include "cipher/clsRC4.h"
#include "protect/DerivedKey.h"

namespace kestravon {

void cipherHead(ProtectedHead& head, const DerivedKey& key, HeadDirection direction) {
    clsRC4 cipher;
    if (direction == HeadDirection::Protect) {
        cipher.EncryptByte(head, key.keyString());
    } else {
        cipher.DecryptByte(head, key.keyString());
    }
}

}  // namespace kestravon
