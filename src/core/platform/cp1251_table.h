#pragma once
// The raw code page 1251 tables; use the functions of cp1251.h instead of these.
#include <array>
#include <cstdint>

namespace kestravon::cp1251 {

struct UnitToByte {
    char16_t unit;
    std::uint8_t byte;
};

// Every 16-bit unit that does not convert to '?', exact and best-fit mappings alike, in unit order.
extern const std::array<UnitToByte, 639> kListedUnits;
// The character each byte converts back to.
extern const std::array<char16_t, 256> kByteToUnit;

}  // namespace kestravon::cp1251
