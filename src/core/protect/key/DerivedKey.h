#pragma once
// What a key text gives, worked out once for everything that uses it: the key string (HexKeyToString),
// the RC4 key bytes derived from it (its units through code page 1251, the key length being its number of
// units), how strong that key is, and whether the text gives a key at all. The key string and the key bytes
// are wiped from memory when the object goes.
#include <cstddef>
#include <string>
#include <string_view>

#include "cipher/RC4Keystream.h"

namespace kestravon {

class DerivedKey {
public:
    // Throws KeyTextError for a text that does not convert. A text too short to give a key string gives no
    // key, which requireKey refuses.
    explicit DerivedKey(std::u16string_view keyText);
    DerivedKey(const DerivedKey& other) = default;
    // Wipes the key it replaces before taking the other's: a plain assignment could free it unwiped.
    DerivedKey& operator=(const DerivedKey& other);
    ~DerivedKey();

    bool givesKey() const { return !keyString_.empty(); }
    // Throws MissingKeyError when the text gives no key (see MissingKey.h).
    void requireKey() const;

    const std::u16string& keyString() const { return keyString_; }
    // One byte for each unit of the key string; the key schedule reads at most the first 256.
    const std::string& keyBytes() const { return keyBytes_; }
    // The units with a byte of their own among those that take part in the key schedule (see WeakKey.h).
    std::size_t ownByteUnits() const { return ownByteUnits_; }
    bool isWeak() const;
    // The keystream from its first byte. Throws MissingKeyError when the text gives no key.
    RC4Keystream keystream() const;

private:
    std::size_t keyTextLength_;
    std::u16string keyString_;
    std::string keyBytes_;
    std::size_t ownByteUnits_;
};

}  // namespace kestravon
