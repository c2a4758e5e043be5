#include "protect/ProtectedHead.h"

#include "protect/key/DerivedKey.h"

namespace kestravon {

void cipherHead(ProtectedHead& head, const DerivedKey& key) { key.keystream().apply(head); }

}  // namespace kestravon
