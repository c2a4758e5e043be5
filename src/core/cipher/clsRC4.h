#pragma once
// The program's cipher: RC4 keyed by a 16-bit key string, applied in place to byte arrays.
//
// The key bytes are the key string converted through code page 1251, one byte per 16-bit unit, and
// the key length is the key string's number of units. Every ciphering call starts the keystream
// afresh at its first byte. Database applications reproduce exactly this to read a protected file.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace kestravon {

class clsRC4 {
public:
    // Write-only key property. Writing the key already held changes nothing; writing the empty key
    // returns the object to the key-less state of a new object.
    void Key(const std::u16string& New_Value);

    // A non-empty Key becomes the object's key first; an empty one keeps the key already held.
    void EncryptByte(std::span<std::uint8_t> byteArray, const std::u16string& Key = {});
    void DecryptByte(std::span<std::uint8_t> byteArray, const std::u16string& Key = {});

private:
    std::u16string CurrentKey;
    // The state after the key schedule; all zero while no key is held, which makes every keystream
    // byte zero. Ciphering works on a copy and never writes it back.
    std::array<std::int16_t, 256> SBox{};
};

}  // namespace kestravon
