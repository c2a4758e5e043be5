/*
 * Keeps the key schedule's result in SBox and gives each ciphering call a fresh RC4Keystream made
 * from it. Deciphering is the same exclusive or as enciphering.
 */
#include "cipher/clsRC4.h"

#include "cipher/RC4Keystream.h"
#include "platform/cp1251.h"

namespace kestravon {

void clsRC4::DecryptByte(std::span<std::uint8_t> byteArray, const std::u16string& Key) {
    EncryptByte(byteArray, Key);
}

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

    const std::string keyBytes = cp1251::toBytes(CurrentKey);
    const std::size_t keyLength = CurrentKey.size();
    for (int i = 0; i < 256; ++i) SBox[i] = static_cast<std::int16_t>(i);
    unsigned j = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        // With key bytes 65 and 66, i = 0 gives j = 65 and i = 1 gives j = 65 + 1 + 66 = 132.
        j = (j + static_cast<unsigned>(SBox[i]) + static_cast<std::uint8_t>(keyBytes.at(i % keyLength))) & 0xFF;
        std::swap(SBox[i], SBox[j]);
    }
}

RC4Keystream clsRC4::startKeystream(const std::u16string& key) {
    // An empty key must not reach Key(), which would drop the one held.
    if (!key.empty()) Key(key);
    return RC4Keystream(SBox);
}

}  // namespace kestravon
