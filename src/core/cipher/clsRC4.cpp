#include "cipher/clsRC4.h"

#include "cipher/RC4Keystream.h"
#include "platform/SecretMemory.h"

namespace kestravon {

void clsRC4::DecryptByte(std::span<std::uint8_t> byteArray, const std::u16string& Key) { EncryptByte(byteArray, Key); }

void clsRC4::EncryptByte(std::span<std::uint8_t> byteArray, const std::u16string& Key) {
    startKeystream(Key).apply(byteArray);
}

clsRC4& clsRC4::operator=(const clsRC4& other) {
    if (this == &other) return *this;
    wipeText(CurrentKey);
    CurrentKey = other.CurrentKey;
    SBox = other.SBox;
    Base64Alphabet = other.Base64Alphabet;
    Base64Reverse = other.Base64Reverse;
    return *this;
}

clsRC4::~clsRC4() {
    wipeText(CurrentKey);
    wipeState(SBox);
}

void clsRC4::Key(const std::u16string& New_Value) {
    if (New_Value == CurrentKey) return;
    RC4State keyed{};  // the key-less state
    if (!New_Value.empty()) rc4KeySchedule(New_Value, keyed);
    takeKey(New_Value, keyed);
    wipeState(keyed);
}

void clsRC4::takeKey(const std::u16string& key, const RC4State& keyed) {
    if (key == CurrentKey) return;
    wipeText(CurrentKey);
    CurrentKey = key;
    SBox = keyed;
}

RC4Keystream clsRC4::startKeystream(const std::u16string& key) {
    // An empty key must not reach Key(), which would drop the one held.
    if (!key.empty()) Key(key);
    return RC4Keystream(SBox);
}

}  // namespace kestravon
