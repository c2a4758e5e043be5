#include "protect/key/DerivedKey.h"

#include "platform/SecretMemory.h"
#include "platform/cp1251.h"
#include "protect/key/HexKeyToString.h"
#include "protect/key/MissingKey.h"
#include "protect/key/WeakKey.h"

namespace kestravon {

DerivedKey::DerivedKey(std::u16string_view keyText)
    : keyTextLength_(keyText.size()),
      keyString_(HexKeyToString(keyText)),
      keyBytes_(cp1251::toBytes(keyString_)),
      ownByteUnits_(ownByteUnitCount(keyString_)) {}

DerivedKey::~DerivedKey() {
    wipeText(keyString_);
    wipeText(keyBytes_);
}

void DerivedKey::requireKey() const {
    if (!givesKey()) throw MissingKeyError(keyTextLength_);
}

bool DerivedKey::isWeak() const { return ownByteUnits_ < kStrongKeyOwnByteUnits; }

RC4Keystream DerivedKey::keystream() const {
    requireKey();
    return RC4Keystream(keyBytes_, keyString_.size());
}

}  // namespace kestravon
