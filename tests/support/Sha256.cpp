/*
 * Spells out the digest from the cipher's sha256 with the high half of each byte first: 0x0A
 * becomes "0a".
 */
#include "Sha256.h"

#include "cipher/Sha256.h"

namespace kestravon::test {

std::string sha256Hex(std::span<const std::uint8_t> data) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : sha256(data)) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

}  // namespace kestravon::test
