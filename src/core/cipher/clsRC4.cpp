#include "cipher/clsRC4.h"

#include "cipher/RC4Keystream.h"

namespace kestravon {

void clsRC4::DecryptByte(std::span<std::uint8_t> byteArray, const std::u16string& Key) { EncryptByte(byteArray, Key); }

void clsRC4::EncryptByte(std::span<std::uint8_t> byteArray, const std::u16string& Key) {
    startKeystream(Key).apply(byteArray);
}

void clsRC4::Key(const std::u16string& New_Value) {
    if (New_Value == CurrentKey) return;
    CurrentKey = New_Value;
    if (CurrentKey.empty()) {
        SBox.fill(0);
        return;
    }

    SBox = rc4KeySchedule(CurrentKey);
}

RC4Keystream clsRC4::startKeystream(const std::u16string& key) {
    if (!key.empty()) Key(key);
    return RC4Keystream(SBox);
}

}  // namespace kestravon
