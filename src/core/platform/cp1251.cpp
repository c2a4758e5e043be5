/*
 * Converts by table lookup in both directions. Bytes index their table directly, while the sparse
 * list of units is first spread into a full table, so that each unit costs one lookup.
 */
#include "platform/cp1251.h"

#include <array>

#include "platform/cp1251_table.h"

namespace kestravon::cp1251 {
namespace {

constexpr std::uint8_t kReplacementByte = 0x3F;  // '?'

// Built on the first call, which C++ makes safe across threads. With 65536 entries, no 16-bit unit
// can index outside it.
const std::array<std::uint8_t, 65536>& unitToByte() {
    static const auto table = [] {
        std::array<std::uint8_t, 65536> bytes{};
        bytes.fill(kReplacementByte);
        for (const auto& entry : kListedUnits) bytes[entry.unit] = entry.byte;
        return bytes;
    }();
    return table;
}

}  // namespace

std::uint8_t toByte(char16_t unit) { return unitToByte()[unit]; }

char16_t toUnit(std::uint8_t byte) { return kByteToUnit[byte]; }

// A best-fit or '?' byte converts back to a different unit; '?' itself comes back unchanged.
bool hasOwnByte(char16_t unit) { return toUnit(toByte(unit)) == unit; }

std::string toBytes(std::u16string_view text) {
    const auto& table = unitToByte();
    std::string bytes(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<char>(table[text[i]]);
    return bytes;
}

std::u16string toText(std::string_view bytes) {
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = kByteToUnit[static_cast<std::uint8_t>(bytes[i])];
    return text;
}

}  // namespace kestravon::cp1251
