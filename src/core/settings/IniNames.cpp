#include "settings/IniNames.h"

#include <array>
#include <cstdint>

#include "platform/cp1251.h"

namespace kestravon::ini {
namespace {

char16_t lowerCaseUnit(char16_t unit) {
    if (unit >= u'A' && unit <= u'Z') return static_cast<char16_t>(unit + 0x20);
    if (unit >= 0x0410 && unit <= 0x042F) return static_cast<char16_t>(unit + 0x20);  // А to Я
    if (unit >= 0x0400 && unit <= 0x040F) return static_cast<char16_t>(unit + 0x50);  // Ѐ to Џ, Ё among them
    if (unit == 0x0490) return 0x0491;                                                 // Ґ
    return unit;
}

// Every byte of code page 1251 mapped to the byte of its lower-case letter, or to itself.
const std::array<std::uint8_t, 256>& lowerCaseBytes() {
    static const auto table = [] {
        std::array<std::uint8_t, 256> bytes{};
        for (unsigned byte = 0; byte < 256; ++byte) {
            const auto original = static_cast<std::uint8_t>(byte);
            const char16_t unit = cp1251::toUnit(original);
            const char16_t lower = lowerCaseUnit(unit);
            // Every capital of the code page has its small letter in it too.
            bytes[byte] = lower == unit ? original : cp1251::toByte(lower);
        }
        return bytes;
    }();
    return table;
}

}  // namespace

bool isBlank(char byte) { return byte == ' ' || byte == '\t'; }

std::string_view trimTrailingBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    return trimTrailingBlanks(text);
}

bool sameName(std::string_view left, std::string_view right) {
    if (left.size() != right.size()) return false;
    const auto& lower = lowerCaseBytes();
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (lower[static_cast<std::uint8_t>(left[i])] != lower[static_cast<std::uint8_t>(right[i])]) return false;
    }
    return true;
}

}  // namespace kestravon::ini
