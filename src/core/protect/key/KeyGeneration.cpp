#include "protect/key/KeyGeneration.h"

#include <vector>

namespace kestravon {

const std::array<char16_t, 112> kKeyUnits = [] {
    std::array<char16_t, 112> units{};
    std::size_t next = 0;
    auto addRange = [&](char16_t first, char16_t last) {
        for (char16_t unit = first; unit <= last; ++unit) units[next++] = unit;
    };
    addRange(0x0401, 0x040C);
    addRange(0x040E, 0x044F);
    addRange(0x0451, 0x045C);
    addRange(0x045E, 0x045F);
    addRange(0x0490, 0x0491);
    for (const char16_t unit : {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021, 0x2022,
                                0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2116, 0x2122}) {
        units[next++] = unit;
    }
    return units;
}();

std::optional<char16_t> keyUnitForByte(std::uint8_t randomByte) {
    constexpr std::size_t kAcceptedBytes = 2 * kKeyUnits.size();  // the largest multiple of 112 below 256
    if (randomByte >= kAcceptedBytes) return std::nullopt;
    return kKeyUnits[randomByte % kKeyUnits.size()];
}

std::u16string GenerateKeyString(RandomSource& random) {
    std::u16string keyString;
    keyString.reserve(kGeneratedKeyUnits);
    std::vector<std::uint8_t> draws;
    // Each round asks for one byte per unit still missing; about one byte in eight is drawn again.
    while (keyString.size() < kGeneratedKeyUnits) {
        draws.resize(kGeneratedKeyUnits - keyString.size());
        random.fill(draws);
        for (const std::uint8_t draw : draws) {
            if (const auto unit = keyUnitForByte(draw)) keyString.push_back(*unit);
        }
    }
    return keyString;
}

std::u16string KeyTextOf(std::u16string_view keyString) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string text;
    text.reserve(4 * keyString.size());
    auto appendByte = [&](unsigned byte) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0xF]);
    };
    for (const char16_t unit : keyString) {
        appendByte(unit & 0xFFu);
        appendByte(unit >> 8);
    }
    return text;
}

std::u16string GenerateKeyText(RandomSource& random) { return KeyTextOf(GenerateKeyString(random)); }

}  // namespace kestravon
