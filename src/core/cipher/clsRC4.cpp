#include "cipher/clsRC4.h"

#include "platform/cp1251.h"

namespace kestravon {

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
        j = (j + static_cast<unsigned>(SBox[i]) + static_cast<std::uint8_t>(keyBytes.at(i % keyLength))) & 0xFF;
        std::swap(SBox[i], SBox[j]);
    }
}

void clsRC4::EncryptByte(std::span<std::uint8_t> byteArray, const std::u16string& Key) {
    if (!Key.empty()) this->Key(Key);

    std::array<std::uint8_t, 256> state;
    for (std::size_t i = 0; i < 256; ++i) state[i] = static_cast<std::uint8_t>(SBox[i]);

    std::uint8_t x = 0;
    std::uint8_t y = 0;
    for (std::uint8_t& byte : byteArray) {
        x = static_cast<std::uint8_t>(x + 1);
        const std::uint8_t sx = state[x];
        y = static_cast<std::uint8_t>(y + sx);
        const std::uint8_t sy = state[y];
        state[x] = sy;
        state[y] = sx;
        byte ^= state[static_cast<std::uint8_t>(sx + sy)];
    }
}

void clsRC4::DecryptByte(std::span<std::uint8_t> byteArray, const std::u16string& Key) {
    EncryptByte(byteArray, Key);
}

}  // namespace kestravon
