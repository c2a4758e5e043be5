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

DerivedKey& DerivedKey::operator=(const DerivedKey& other) {
    if (this == &other) return *this;
    wipeText(keyString_);
    wipeText(keyBytes_);
    keyTextLength_ = other.keyTextLength_;
    keyString_ = other.keyString_;
    keyBytes_ = other.keyBytes_;
    ownByteUnits_ = other.ownByteUnits_;
    return *this;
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
