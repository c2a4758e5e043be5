#include "settings/IniNames.h"

#include <cstdint>

namespace kestravon::ini {
namespace {

char16_t lowerCaseUnit(char16_t unit) {
    if (unit < 0x80) return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 0x20) : unit;
    if (unit >= 0x0410 && unit <= 0x042F) return static_cast<char16_t>(unit + 0x20);  // А to Я
    if (unit >= 0x0400 && unit <= 0x040F) return static_cast<char16_t>(unit + 0x50);  // Ѐ to Џ, Ё among them
    if (unit == 0x0490) return 0x0491;                                                // Ґ
    return unit;
}

bool isBlankByte(char byte) { return isBlank(static_cast<unsigned char>(byte)); }

// Text of blanks alone is used up by the first loop, hence the second test for empty.
template <typename View, typename IsBlank>
View trimmedAtBothEnds(View text, IsBlank blank) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

template <typename View, typename IsBlank>
View trimmedAtTheEnd(View text, IsBlank blank) {
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

// Ctrl-Z ended text files under DOS; Windows still takes it for a blank here.
bool isBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\v' || unit == u'\f' || unit == 0x1A; }

std::u16string_view trimBlanks(std::u16string_view text) { return trimmedAtBothEnds(text, isBlank); }
std::u16string_view trimTrailingBlanks(std::u16string_view text) { return trimmedAtTheEnd(text, isBlank); }
std::string_view trimBlanks(std::string_view bytes) { return trimmedAtBothEnds(bytes, isBlankByte); }
std::string_view trimTrailingBlanks(std::string_view bytes) { return trimmedAtTheEnd(bytes, isBlankByte); }

bool sameName(std::u16string_view left, std::u16string_view right) {
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (left[i] != right[i] && lowerCaseUnit(left[i]) != lowerCaseUnit(right[i])) return false;
    }
    return true;
}

std::size_t nameHash(std::u16string_view name) {
    std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
    // Mixes in whole folded units, not bytes; folding differently here than in sameName would
    // break lookups by hash.
    for (const char16_t unit : name) hash = (hash ^ lowerCaseUnit(unit)) * 0x100000001b3u;
    return static_cast<std::size_t>(hash);
}

}  // namespace kestravon::ini
